#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/Lanes.h"

#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
// The network, nodes 0..5 (t the treble position, Pt the treble pot):
//
//               Ct 250p
//   0 ──┬─────────||───────── 1
//   │   │                     │
//  vs   Rslope 100k         (1 - t) Pt    treble pot, upper part
//  Rs   │                     │
//   │   │                     5 ── output (the wiper); Rload 1M to ground
//   │   │                     │
//   │   │                     t Pt        treble pot, lower part
//   │   │       Cb 100n       │
//   │   2 ──┬─────||───────── 3
//   │       │                 │
//   │       │               bass pot (tapered)
//   │       │       Cm 47n    │
//   │       └───────||─────── 4 ── Rmid 6.8k ── ground
//  ground
//
// One R-type root holds every resistor in its scattering matrix; its ports, in order:
//   0 source (vs with Rs, node 0 to ground), 1 trebleCapacitor (0 to 1),
//   2 bassCapacitor (2 to 3), 3 midCapacitor (2 to 4).

/** The passive treble/bass/mid network between the first triode stage and the volume
    control. The input source and the three capacitors hang on one R-type root; every
    resistor, the pots included, lives in the root's scattering matrix, which the stack
    computes with its own nodal analysis of the six-node network whenever a pot or an
    element value changes. The output is the treble wiper's node voltage. */
class WdfPassiveToneStack
{
public:
    struct Params
    {
        double sourceResistance = 38000.0;
        double slopeResistance = 100000.0;
        double treblePot = 250000.0;
        double bassPot = 250000.0;
        double midResistance = 6800.0;
        double loadResistance = 1000000.0;
        double trebleCap = 250.0e-12;
        double bassCap = 100.0e-9;
        double midCap = 47.0e-9;
        bool fixedMid = true;
        bool bassLogTaper = true;
        double makeupGain = 2.8;
    };

    /** The root never recomputes the matrix by itself: the stack does, on its own schedule. */
    struct NoOpImpedanceCalc
    {
        template <typename Adaptor>
        static void calcImpedance (Adaptor&) noexcept {}
    };

    WdfPassiveToneStack();

    void setParams (const Params& newParams);
    const Params& getParams() const noexcept { return params; }

    /** Stores new pot positions only when one moved by more than 1e-5. */
    void setPositions (double bass, double mid, double treble) noexcept
    {
        constexpr double threshold = 1.0e-5;
        if (std::abs (bass - bassPosition) > threshold || std::abs (mid - midPosition) > threshold
            || std::abs (treble - treblePosition) > threshold)
        {
            bassPosition = bass;
            midPosition = mid;
            treblePosition = treble;
            needsUpdate = true;
        }
    }
    /** True while the stored positions are not yet the ones the matrix was solved for. */
    bool needsScatteringUpdate() const noexcept { return needsUpdate; }
    void updateScattering() noexcept;

    /** While pots glide, the samples solve the network again at most once per this
        many samples (1/6000 s): a host automating a pot on every block then costs a few
        percent, not a solve every few samples, and the steps stay far below a pot's
        audible resolution. A glide's last position is solved within this time. */
    int getSolveInterval() const noexcept { return solveInterval; }

    void prepare (double newSampleRate);
    void reset() noexcept;

    double processSample (double input) noexcept;

    /** Pot positions for one sample. */
    struct Positions
    {
        double bass, mid, treble;
    };

    /** The network's per-sample step (input in, the made-up treble wiper voltage out, the pots
        at the sample's positions), for a runner (StageLanes) that holds one stack's capacitor
        waves or two stacks' side by side in two lanes: the root's scattering in closed form,
        bit for bit what processSample gives through the elements. */
    struct Network;

    /** Resistance of the bass pot (with its 100 ohm end) for the stored bass position. */
    double getBassPotResistance() const noexcept;

private:
    /** The capacitors' waves: the stack's whole signal state, one stack's (double) or two
        side by side (two lanes), in the root's port order. */
    template <typename Sample>
    struct CapacitorWaves
    {
        Sample treble {}, bass {}, mid {};

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.treble, s.bass, s.mid);
        }
    };

    /** The made-up treble wiper voltage from the waves that reached the root: one stack
        (double) or two side by side (two lanes). */
    template <typename Sample, typename Weight, typename Incident>
    static Sample outputFrom (Weight&& weight, Incident&& incident, Sample makeupGain) noexcept
    {
        Sample nodeVoltage {};
        for (size_t q = 0; q < numPorts; ++q)
            nodeVoltage += weight (q) * incident (q);
        return makeupGain * nodeVoltage;
    }

    /** Solves the moved positions when the interval since the last solve has passed. It and
        setPositions are written here, not behind a call: a run's step follows the pots on
        every sample, and a call there would take the waves out of their registers. */
    void followPositions (const WdfPassiveToneStack* sibling = nullptr) noexcept
    {
        if (samplesSinceSolve < solveInterval)
            ++samplesSinceSolve;
        else if (needsUpdate)
            solveMovedPositions (sibling);
    }
    void solveMovedPositions (const WdfPassiveToneStack* sibling) noexcept;
    bool scattersLike (const WdfPassiveToneStack& other) const noexcept;
    void takeScatteringFrom (const WdfPassiveToneStack& other) noexcept;

    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Root = wdft::RootRtypeAdaptor<double, NoOpImpedanceCalc, Source, Capacitor, Capacitor, Capacitor>;

    static constexpr int numNodes = 6;
    static constexpr int numPorts = 4;

    Params params;
    double sampleRate = 48000.0;
    double bassPosition = 0.5;
    double midPosition = 0.5;
    double treblePosition = 0.5;
    bool needsUpdate = true;
    int solveInterval = 8;
    int samplesSinceSolve = solveInterval;

    Source source { params.sourceResistance };
    Capacitor trebleCapacitor { params.trebleCap, 48000.0 };
    Capacitor bassCapacitor { params.bassCap, 48000.0 };
    Capacitor midCapacitor { params.midCap, 48000.0 };
    Root root { source, trebleCapacitor, bassCapacitor, midCapacitor };

    Root::Matrix scattering {};
    std::array<double, numPorts> outputWeights {};
    CapacitorWaves<double> waves {};
};

struct WdfPassiveToneStack::Network
{
    using Stage = WdfPassiveToneStack;

    template <typename Sample>
    using State = CapacitorWaves<Sample>;

    /** The step holds the stacks themselves, not a copy of their matrices: the pots may move
        on any sample and a solve (at most once per solve interval) may fall anywhere in a
        run, so each sample sets its positions on the stacks, lets them follow, and reads the
        matrix they hold then. The schedule stays the stack's, and a runner need not split
        its runs at solves; the matrix is read from memory either way. Where the second
        stack's circuit and positions are those the first's matrix was just solved for, it
        takes that matrix instead of solving the same network again. */
    template <typename Sample>
    struct Step
    {
        static constexpr size_t numLanes = std::is_same_v<Sample, double> ? 1 : 2;

        std::array<WdfPassiveToneStack*, numLanes> stacks;
        Sample makeupGain;

        /** The pots at one Positions for every lane, or one per lane (stored as setPositions
            would). */
        template <typename... LanePositions>
        VELMORA_FORCE_INLINE Sample operator() (State<Sample>& stackWaves, Sample x, const LanePositions&... positions) const noexcept
        {
            static_assert (sizeof...(positions) == 1 || sizeof...(positions) == numLanes);
            const std::array<Positions, sizeof...(positions)> lanePositions { positions... };
            for (size_t i = 0; i < numLanes; ++i)
            {
                const auto& p = lanePositions[lanePositions.size() == 1 ? 0 : i];
                stacks[i]->setPositions (p.bass, p.mid, p.treble);
            }
            for (size_t i = 0; i < numLanes; ++i)
                stacks[i]->followPositions (i == 0 ? nullptr : stacks[0]);

            const auto each = [this] (auto&& valueOf)
            { return math::fromEachLane<numLanes> ([&] (size_t i) { return valueOf (*stacks[i]); }); };

            // The root's evaluation (as processSample runs it through the elements) in closed
            // form: the source reflects its voltage, each capacitor its stored wave, and each
            // capacitor stores what the scattering sends it.
            const std::array<Sample, numPorts> a { x, stackWaves.treble, stackWaves.bass, stackWaves.mid };
            const auto b = Root::scatter ([&] (size_t p, size_t q) { return each ([p, q] (auto& s) { return s.scattering[p][q]; }); },
                                          a);
            stackWaves = { b[1], b[2], b[3] };
            return outputFrom ([&] (size_t q) { return each ([q] (auto& s) { return s.outputWeights[q]; }); },
                               [&a] (size_t q) { return a[q]; }, makeupGain);
        }
    };

    static State<double>& stateOf (WdfPassiveToneStack& stack) noexcept { return stack.waves; }

    /** The stacks are taken to follow their pots: a step is made from stacks a run may change. */
    static Step<double> stepOf (WdfPassiveToneStack& stack) noexcept { return { { &stack }, stack.params.makeupGain }; }

    static Step<math::Lanes2> stepOf (WdfPassiveToneStack& first, WdfPassiveToneStack& second) noexcept
    {
        return { { &first, &second }, math::lanes2 (first.params.makeupGain, second.params.makeupGain) };
    }
};
} // namespace amp_dsp::wdf
