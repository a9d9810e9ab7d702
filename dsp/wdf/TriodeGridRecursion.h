#pragma once

#include <tuple>
#include <type_traits>

#include "dsp/math/Lanes.h"
#include "dsp/math/WrightOmega.h"
#include "dsp/wdf/CoupledSourceNetwork.h"
#include "dsp/wdf/elements/Diode.h"

namespace amp_dsp::wdf
{
/** The triode's grid network under its diode root (CoupledSourceNetwork with a capacitor
    across the shunt, DiodeT at the root) as one recursion around the diode's Wright omega.

    Apart from omega the network is linear: the diode's argument, both capacitors' new
    waves and the grid voltage are affine in the two capacitor waves, the source voltage
    and this sample's omega. Taken through the tree's waves, the next argument waits on
    about fifteen dependent operations after omega. Here the rows of those affine maps are
    taken once from the closed form (probed at unit inputs), and the argument's part from
    the capacitor waves is itself carried as a state: the next one is a row of this
    sample's waves, source and omega, so omega reaches the next argument through one
    product and two sums. The waves follow the tree's to a few units in their last place
    (a rounding difference, not one that grows: every row starts from the waves).

    Sample is double or two lanes, each lane exactly the scalar result. */
template <typename Sample>
struct TriodeGridRecursion
{
    /** An affine function of the coupling and grid capacitor waves, the source voltage
        and omega, summed so that omega, which comes last, meets one product and a sum. */
    struct Row
    {
        Sample coupling, grid, source, omega, constant;

        template <typename Self>
        static auto tie (Self& r) noexcept
        {
            return std::tie (r.coupling, r.grid, r.source, r.omega, r.constant);
        }

        VELMORA_FORCE_INLINE Sample at (Sample couplingWave, Sample gridWave, Sample sourceVoltage, Sample w) const noexcept
        {
            return ((coupling * couplingWave + grid * gridWave) + (source * sourceVoltage + constant)) + omega * w;
        }
    };

    /** The network's state between samples. */
    struct State
    {
        Sample couplingWave {};
        Sample gridWave {};
        Sample argumentFromWaves {}; // the diode argument's part from the two waves

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.couplingWave, s.gridWave, s.argumentFromWaves);
        }
    };

    Row argument;          // the diode's omega argument (its omega entry 0)
    Row nextArgument;      // the next sample's argumentFromWaves
    Row nextCouplingWave;
    Row nextGridWave;
    Row gridVoltage;

    template <typename Self>
    static auto tie (Self& r) noexcept
    {
        return std::tie (r.argument, r.nextArgument, r.nextCouplingWave, r.nextGridWave, r.gridVoltage);
    }

    /** The argument's part from the waves, for a state whose waves were set directly. */
    Sample argumentFromWaves (Sample couplingWave, Sample gridWave) const noexcept
    {
        return argument.coupling * couplingWave + argument.grid * gridWave;
    }

    /** One sample: the source voltage in, the state moved on, the grid voltage out. */
    VELMORA_FORCE_INLINE Sample step (State& s, Sample sourceVoltage) const noexcept
    {
        const auto w = math::WrightOmega::omega4 (s.argumentFromWaves + (argument.source * sourceVoltage + argument.constant));
        const auto voltage = gridVoltage.at (s.couplingWave, s.gridWave, sourceVoltage, w);
        const auto nextFromWaves = nextArgument.at (s.couplingWave, s.gridWave, sourceVoltage, w);
        const auto coupling = nextCouplingWave.at (s.couplingWave, s.gridWave, sourceVoltage, w);
        s.gridWave = nextGridWave.at (s.couplingWave, s.gridWave, sourceVoltage, w);
        s.couplingWave = coupling;
        s.argumentFromWaves = nextFromWaves;
        return voltage;
    }

    /** The rows of a network and its diode root, from the closed form's own operations. */
    template <typename Diode>
    static TriodeGridRecursion of (const CoupledSourceNetwork<double>& network, const wdft::DiodeConstants<double>& diode) noexcept
    {
        static_assert (std::is_same_v<Sample, double>);
        struct Outputs
        {
            double towardsRoot, couplingWave, gridWave, gridVoltage;
        };
        const auto evaluate = [&] (double couplingWave, double gridWave, double sourceVoltage, double w)
        {
            const auto waves = network.reflect (sourceVoltage, couplingWave, gridWave);
            const auto fromDiode = Diode::reflectGivenOmega (waves.towardsRoot, w, diode);
            const auto voltage = network.scatter (waves, fromDiode, couplingWave, gridWave);
            return Outputs { waves.towardsRoot, couplingWave, gridWave, voltage };
        };
        const auto origin = evaluate (0.0, 0.0, 0.0, 0.0);
        const Outputs units[] = { evaluate (1.0, 0.0, 0.0, 0.0), evaluate (0.0, 1.0, 0.0, 0.0),
                                  evaluate (0.0, 0.0, 1.0, 0.0), evaluate (0.0, 0.0, 0.0, 1.0) };
        const auto rowOf = [&] (double Outputs::*output)
        {
            return Row { units[0].*output - origin.*output, units[1].*output - origin.*output,
                         units[2].*output - origin.*output, units[3].*output - origin.*output, origin.*output };
        };

        TriodeGridRecursion r;
        // Diode::reflect's argument: ln(R Is / Vt) + a / Vt + R Is / Vt, a the wave towards the root.
        const auto a = rowOf (&Outputs::towardsRoot);
        r.argument = { a.coupling * diode.oneOverVt, a.grid * diode.oneOverVt, a.source * diode.oneOverVt, 0.0,
                       diode.logRIsOverVt + diode.rIsOverVt };
        r.nextCouplingWave = rowOf (&Outputs::couplingWave);
        r.nextGridWave = rowOf (&Outputs::gridWave);
        r.gridVoltage = rowOf (&Outputs::gridVoltage);
        const auto combined = [&] (double Row::*entry)
        {
            return r.argument.coupling * (r.nextCouplingWave.*entry) + r.argument.grid * (r.nextGridWave.*entry);
        };
        r.nextArgument = { combined (&Row::coupling), combined (&Row::grid), combined (&Row::source),
                           combined (&Row::omega), combined (&Row::constant) };
        return r;
    }
};

} // namespace amp_dsp::wdf
