// The closed-form networks against the element trees they stand for: the same component
// values, the tree's own scattering run sample by sample beside the closed form on random
// input, equal to the last bit (the RC filters, rearranged for a shorter recursion, to a
// few units in the last place of their waves).
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "dsp/math/MathConstants.h"
#include "dsp/wdf/CoupledSourceNetwork.h"
#include "dsp/wdf/TriodeGridRecursion.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace
{
using namespace amp_dsp;
using Source = wdft::ResistiveVoltageSourceT<double>;
using Capacitor = wdft::CapacitorT<double>;
using Resistor = wdft::ResistorT<double>;
using SourceBranch = wdft::WDFSeriesT<double, Source, Capacitor>;
using SourceSide = wdft::PolarityInverterT<double, SourceBranch>;

double logUniform (std::mt19937& random, double low, double high)
{
    return low * std::pow (high / low, std::uniform_real_distribution<double> (0.0, 1.0) (random));
}

/** Source voltages mostly within the diodes' knees, now and then far beyond. */
double randomSourceVoltage (std::mt19937& random)
{
    const auto scale = std::uniform_int_distribution<int> (0, 9) (random) == 0 ? 40.0 : 3.0;
    return std::uniform_real_distribution<double> (-scale, scale) (random);
}

constexpr int numCircuits = 20;
constexpr int samplesPerCircuit = 4000;
} // namespace

// The triode's grid network: the shunt a resistor with a capacitor across it, a diode root;
// and the stage's recursion on it, whose rows are taken from the closed form and summed in
// another order, beside them: within rounding of the grid voltage, which does not grow over
// the run (the stage's output is a float, a unit in its last place near 1 is 6e-8).
TEST (ClosedFormNetworks, GridNetworkIsItsElementTreeBitForBitAndItsRecursionWithinRounding)
{
    using GridNode = wdft::WDFParallelT<double, Resistor, Capacitor>;
    using GridNetwork = wdft::WDFParallelT<double, SourceSide, GridNode>;
    std::mt19937 random (11);

    for (int circuit = 0; circuit < numCircuits; ++circuit)
    {
        const auto rate = 48000.0 * (double) (2 << (circuit % 3));
        Source source { logUniform (random, 1.0e3, 3.0e5) };
        Capacitor couplingCapacitor { logUniform (random, 1.0e-9, 1.0e-6), rate };
        SourceBranch sourceBranch { source, couplingCapacitor };
        Resistor gridLeak { logUniform (random, 4.7e4, 2.0e6) };
        Capacitor gridCapacitor { logUniform (random, 1.0e-11, 1.0e-9), rate };
        GridNode gridNode { gridLeak, gridCapacitor };
        SourceSide sourceSide { sourceBranch };
        GridNetwork gridNetwork { sourceSide, gridNode };
        wdft::DiodeT<double, GridNetwork> diode { gridNetwork, logUniform (random, 1.0e-12, 1.0e-8), 0.11 };

        const auto network = wdf::CoupledSourceNetwork<double>::sharesOf (source, sourceBranch, sourceSide, gridLeak,
                                                                            gridNode, gridNetwork);
        const auto recursion = wdf::TriodeGridRecursion<double>::of<decltype (diode)> (network, diode.constants());
        wdf::TriodeGridRecursion<double>::State recursionState {};
        double couplingWave = 0.0, gridWave = 0.0;
        for (int n = 0; n < samplesPerCircuit; ++n)
        {
            const auto vs = randomSourceVoltage (random);
            source.setVoltage (vs);
            diode.incident (gridNetwork.reflected());
            gridNetwork.incident (diode.reflected());

            const auto waves = network.reflect (vs, couplingWave, gridWave);
            const auto fromDiode = decltype (diode)::reflect (waves.towardsRoot, diode.constants());
            const auto gridVoltage = network.scatter (waves, fromDiode, couplingWave, gridWave);
            ASSERT_EQ (gridVoltage, wdft::voltage (gridNode)) << "circuit " << circuit << ", sample " << n;
            ASSERT_NEAR (recursion.step (recursionState, vs), gridVoltage, 1.0e-11 * std::max (1.0, std::abs (gridVoltage)))
                << "circuit " << circuit << ", sample " << n;
        }
    }
}

// The power stage's clipper network: the shunt a resistor alone, a diode-pair root.
TEST (ClosedFormNetworks, ClipperNetworkIsItsElementTreeBitForBit)
{
    using ClipperNetwork = wdft::WDFParallelT<double, SourceSide, Resistor>;
    std::mt19937 random (12);

    for (int circuit = 0; circuit < numCircuits; ++circuit)
    {
        const auto rate = 48000.0 * (double) (2 << (circuit % 3));
        Source source { logUniform (random, 1.0e3, 1.0e5) };
        Capacitor capacitor { logUniform (random, 1.0e-9, 1.0e-6), rate };
        SourceBranch sourceBranch { source, capacitor };
        Resistor load { logUniform (random, 1.0e4, 1.0e6) };
        SourceSide sourceSide { sourceBranch };
        ClipperNetwork clipperNetwork { sourceSide, load };
        wdft::DiodePairT<double, ClipperNetwork> diodes { clipperNetwork, logUniform (random, 1.0e-9, 1.0e-7), 0.27 };

        const auto network = wdf::CoupledSourceNetwork<double>::sharesOf (source, sourceBranch, sourceSide, load, load,
                                                                            clipperNetwork);
        double couplingWave = 0.0;
        for (int n = 0; n < samplesPerCircuit; ++n)
        {
            const auto vs = randomSourceVoltage (random);
            source.setVoltage (vs);
            diodes.incident (clipperNetwork.reflected());
            clipperNetwork.incident (diodes.reflected());

            const auto waves = network.reflectWithResistiveShunt (vs, couplingWave);
            const auto fromDiodes = decltype (diodes)::reflect (waves.towardsRoot, diodes.constants());
            const auto clipped = network.scatterWithResistiveShunt (waves, fromDiodes, couplingWave);
            ASSERT_EQ (clipped, wdft::voltage (load)) << "circuit " << circuit << ", sample " << n;
        }
    }
}

// The RC filters: an ideal source driving capacitor and resistor in series (through the
// inverter that keeps the output's polarity), the output across the series' second port.
TEST (ClosedFormNetworks, RcFiltersAreTheirElementTreesToAFewUnitsInTheLastPlace)
{
    std::mt19937 random (13);
    for (int circuit = 0; circuit < numCircuits; ++circuit)
    {
        const auto highPass = circuit % 2 == 0;
        const auto rate = 48000.0 * (double) (2 << (circuit % 3));
        const auto cutoff = logUniform (random, 50.0, 0.4 * rate); // inside both filters' limits
        const auto resistance = logUniform (random, 100.0, 1.0e6);
        const auto capacitance = 1.0 / (amp_dsp::math::twoPi * cutoff * resistance);

        Resistor resistor { resistance };
        Capacitor capacitor { capacitance, rate };
        wdf::WdfRcHighPass closedHighPass;
        wdf::WdfRcLowPass closedLowPass;
        closedHighPass.prepare (rate);
        closedLowPass.prepare (rate);
        closedHighPass.setCutoff (cutoff, resistance);
        closedLowPass.setCutoff (cutoff, resistance);

        const auto run = [&] (auto& series, auto& output, auto& filter)
        {
            wdft::PolarityInverterT<double, std::decay_t<decltype (series)>> inverter { series };
            wdft::IdealVoltageSourceT<double, decltype (inverter)> input { inverter };
            for (int n = 0; n < samplesPerCircuit; ++n)
            {
                const auto x = randomSourceVoltage (random);
                input.setVoltage (x);
                input.incident (inverter.reflected());
                inverter.incident (input.reflected());
                const auto y = filter.processSample (x);
                const auto expected = wdft::voltage (output);
                // Inputs reach 40 V; 1e-13 is a few units in the last place of such waves.
                ASSERT_NEAR (y, expected, 1.0e-13) << "circuit " << circuit << ", sample " << n;
            }
        };
        if (highPass)
        {
            wdft::WDFSeriesT<double, Capacitor, Resistor> series { capacitor, resistor };
            run (series, resistor, closedHighPass);
        }
        else
        {
            wdft::WDFSeriesT<double, Resistor, Capacitor> series { resistor, capacitor };
            run (series, capacitor, closedLowPass);
        }
    }
}
