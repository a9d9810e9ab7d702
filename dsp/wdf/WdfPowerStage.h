#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "dsp/math/AntiderivativeMean.h"
#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/wdf/CoupledSourceNetwork.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
// The clipper network (node 1 is the clipped voltage) inside the feedback loop:
//
//   drive ─(~)─/\/\/────||────┬──────┬──── node 1 → limiter → band filters ──┬──→ output
//          Rs 12k   C 47n     │      │                                       │
//                            RL      diode pair (antiparallel)               │
//                            100k    │                                       │
//   ground ───────────────────┴──────┴───                                    │
//   the drive: the input minus the feedback (presence shelf) ←───────────────┘
//   over the supply, which sags after loud passages
//
// Its tree, root first, ports in order:
//   diodePair            DiodePairT, the root
//   └ clipperNetwork     parallel adaptor: node 1
//     ├ sourceSide       polarity inverter (keeps the clipper in phase, the feedback negative)
//     │ └ sourceBranch   series adaptor: 1 source (drive with Rs), 2 capacitor (C)
//     └ load             resistor RL
// CoupledSourceNetwork evaluates the tree's waves in closed form from its shares.

/** The 6V6 output stage with its tube-rectified supply: global negative feedback with a
    presence shelf, a diode-pair clipper as a wave digital filter, a supply-dependent soft
    limiter, the output transformer's band limits, and a sag envelope that lowers the
    headroom and raises the drive after loud passages. */
class WdfPowerStage
{
public:
    struct Params
    {
        double drive = 1.2;
        double headroom = 1.1;
        double expansion = 0.04;
        double feedback = 0.45;
        double sagDepth = 0.3;
        double sagAttackMs = 10.0;
        double sagReleaseMs = 110.0;
        double outputLowPassHz = 9500.0;
        double outputHighPassHz = 42.0;
        double presenceHz = 2400.0;
        double outputLevel = 1.0;

        // Fixed for every model. The clipper's parts, as the schematic above labels them.
        static constexpr double sourceResistanceOhm = 12000.0;    // Rs
        static constexpr double couplingCapacitanceF = 47.0e-9;   // C
        static constexpr double loadResistanceOhm = 100000.0;     // RL
        static constexpr double diodeSaturationCurrentA = 2.5e-8; // Is of each diode of the pair
        static constexpr double diodeThermalVoltageV = 0.27;      // Vt, a few junctions in series
        static constexpr double dcBlockerHz = 12.0;               // the output's DC blocker

        // The loop's fitted shape: the share of the output fed back, the part of it the
        // presence shelf takes away, and the input's makeup for the feedback
        // (1 + 0.65 feedback), voiced against the amplifier's response.
        static constexpr double feedbackShare = 0.55;
        static constexpr double shelfFeedbackCut = 0.55;
        static constexpr double presenceScale = 0.65;
        static constexpr double feedbackMakeup = 0.65;
        static constexpr double expansionScale = 0.15; // of the odd term before the clipper
        static constexpr double limiterSlope = 2.2;    // the soft limiter's gain at 0, over its limit

        // The sag envelope's target: the limited output's size, scaled, up to a ceiling that
        // keeps the supply floor within reach (a fit to the rectifier's recovery).
        static constexpr double sagTargetGain = 1.15;
        static constexpr double sagCeiling = 1.5;

        // Stability bounds: the supply never falls below this factor (the loop divides by
        // it; -5.19 dB of sag at most), the limit never below this (the limiter's slope
        // divides by it), and neither the loop's value nor the fed-back memory can run away.
        static constexpr double supplyFloor = 0.55;
        static constexpr double smallestLimit = 0.2;
        static constexpr double loopLimit = 16.0;
        static constexpr double feedbackMemoryLimit = 3.0;
    };

    WdfPowerStage();

    void setParams (const Params& newParams);
    const Params& getParams() const noexcept { return params; }

    /** Strength of the presence shelf in the feedback path. */
    void setPresence (double newPresence) noexcept { presence = newPresence; }

    void prepare (double newSampleRate);
    void reset() noexcept;

    double processSample (double x) noexcept;

    /** The loop's per-sample step, for a runner (StageLanes) that holds one stage's state or
        two stages' side by side in two lanes: two stages share lanes only where
        canShareLanes, as the step takes the first stage's values for both. */
    struct Loop;

    /** Supply sag of the most recent sample, 20 log10 of the supply factor (0 or negative). */
    float getSagReadingDb() const noexcept;

private:
    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Resistor = wdft::ResistorT<double>;
    using SourceBranch = wdft::WDFSeriesT<double, Source, Capacitor>;
    using SourceSide = wdft::PolarityInverterT<double, SourceBranch>;
    using ClipperNetwork = wdft::WDFParallelT<double, SourceSide, Resistor>;

    /** The loop's whole signal state, for one stage (double) or two side by side (two lanes). */
    template <typename Sample>
    struct LoopState
    {
        Sample couplingWave {};
        Sample sagEnvelope {};
        Sample feedbackMemory {};
        Sample supply = Sample {} + 1.0;
        // The filters' capacitor waves: the filters give their coefficients only.
        Sample presenceWave {}, bandHighWave {}, bandLowWave {}, dcWave {};
        math::TanhStepMean<Sample> limiterMean {}; // the soft limiter, anti-aliased

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.couplingWave, s.sagEnvelope, s.feedbackMemory, s.supply, s.presenceWave, s.bandHighWave,
                             s.bandLowWave, s.dcWave, s.limiterMean);
        }
    };

    void updateFilters();
    /** Takes the clipper network's shares from the element tree, after any value change. */
    void updateClipperShares() noexcept;
    bool sameCircuitAs (const WdfPowerStage& other) const noexcept;

    /** One sample through the loop: the input's drive minus the feedback over the supply,
        the clipper network and its diode pair, the limiter, band filters, sag and feedback. */
    template <typename Sample>
    inline Sample step (LoopState<Sample>& s, const CoupledSourceNetwork<Sample>& network,
                 const wdft::DiodeConstants<Sample>& diodes, Sample x) const noexcept;

    Params params;
    double sampleRate = 48000.0;
    double presence = 0.0;

    Source source { Params::sourceResistanceOhm };
    Capacitor capacitor { Params::couplingCapacitanceF, 48000.0 };
    SourceBranch sourceBranch { source, capacitor };
    Resistor load { Params::loadResistanceOhm };
    SourceSide sourceSide { sourceBranch }; // keeps the clipper in phase, the feedback negative
    ClipperNetwork clipperNetwork { sourceSide, load };
    wdft::DiodePairT<double, ClipperNetwork> diodePair { clipperNetwork, Params::diodeSaturationCurrentA,
                                                         Params::diodeThermalVoltageV };

    // The tree above sets the resistances; the waves are evaluated in closed form on these.
    CoupledSourceNetwork<double> clipper {};

    WdfRcLowPass bandLowPass;
    WdfRcHighPass bandHighPass;
    WdfRcHighPass presenceHighPass;
    WdfRcHighPass dcHighPass;

    double attackCoeff = 0.0;
    double releaseCoeff = 0.0;
    // The sag reading is 20 log10 of the state's supply factor, taken when it is asked for.
    LoopState<double> state;
};


template <typename Sample>
VELMORA_FORCE_INLINE Sample WdfPowerStage::step (LoopState<Sample>& s, const CoupledSourceNetwork<Sample>& network,
                                                 const wdft::DiodeConstants<Sample>& diodes, Sample x) const noexcept
{
    using std::abs;
    using math::abs;
    using math::clamp, math::finiteOrZero, math::max, math::min, math::select;
    using P = Params;
    x = finiteOrZero (x);

    const auto supply = clamp (1.0 - params.sagDepth * s.sagEnvelope, P::supplyFloor, 1.0);
    s.supply = supply;
    const auto limit = supply * params.headroom;
    // The two divisions by supply terms are taken as reciprocals here, off the feedback
    // loop's chain of dependent operations, which sets this stage's cost.
    const auto invSupply = 1.0 / supply;
    // Half the limiter's slope meets twice the clipped voltage: the same bits, one product sooner.
    const auto halfLimiterSlope = 0.5 * (P::limiterSlope / max (limit, P::smallestLimit));

    // Less feedback above the presence corner lifts the treble. The loop is
    // (input - fed (memory - shelfAmount shelf)) / supply with the shelf affine in the
    // memory (its filter's wave is known), so it is gathered into loopOffset - loopGain
    // memory: all but one product and a sum come off the loop's path.
    const auto shelf = presenceHighPass.responseAt (s.presenceWave);
    const auto fed = P::feedbackShare * params.feedback;
    const auto shelfAmount = P::shelfFeedbackCut * P::presenceScale * presence;
    const auto loopOffset = ((1.0 + P::feedbackMakeup * params.feedback) * params.drive * x + fed * shelfAmount * shelf.offset) * invSupply;
    const auto loopGain = fed * (1.0 - shelfAmount * shelf.gain) * invSupply;
    const auto loop = loopOffset - loopGain * s.feedbackMemory;
    presenceHighPass.advance (s.feedbackMemory, s.presenceWave);
    const auto v = clamp (loop, -P::loopLimit, P::loopLimit);

    const auto sourceVoltage = v + P::expansionScale * params.expansion * v * abs (v) / (abs (v) + 1.0);
    const auto waves = network.reflectWithResistiveShunt (sourceVoltage, s.couplingWave);
    const auto fromDiodes = decltype (diodePair)::reflect (waves.towardsRoot, diodes);
    const auto twiceClipped = network.twiceScatteredWithResistiveShunt (waves, fromDiodes, s.couplingWave);

    // Driven hard the limiter is the stage's sharpest corner; its mean over the sample step
    // keeps its harmonics from folding back.
    const auto limited = limit * s.limiterMean.next (twiceClipped * halfLimiterSlope);

    // The two band filters as one affine response, for the same reason.
    const auto highResponse = bandHighPass.responseAt (s.bandHighWave);
    const auto banded = highResponse.then (bandLowPass.responseAt (s.bandLowWave)).at (limited);
    bandLowPass.advance (highResponse.at (limited), s.bandLowWave);
    bandHighPass.advance (limited, s.bandHighWave);

    const auto target = min (P::sagTargetGain * abs (limited), P::sagCeiling);
    const auto c = select (target > s.sagEnvelope, attackCoeff, releaseCoeff);
    s.sagEnvelope = (1.0 - c) * target + c * s.sagEnvelope;

    s.feedbackMemory = clamp (banded, -P::feedbackMemoryLimit, P::feedbackMemoryLimit);

    return finiteOrZero (params.outputLevel * dcHighPass.processWith (banded, s.dcWave));
}


struct WdfPowerStage::Loop
{
    using Stage = WdfPowerStage;

    template <typename Sample>
    using State = LoopState<Sample>;

    /** The clipper's shares and diode constants in the run's lanes; the rest from the stage. */
    template <typename Sample>
    struct Step
    {
        const WdfPowerStage* stage;
        CoupledSourceNetwork<Sample> network;
        wdft::DiodeConstants<Sample> diodes;

        VELMORA_FORCE_INLINE Sample operator() (State<Sample>& s, Sample x) const noexcept
        {
            return stage->step (s, network, diodes, x);
        }
    };

    static State<double>& stateOf (WdfPowerStage& stage) noexcept { return stage.state; }

    static Step<double> stepOf (const WdfPowerStage& stage) noexcept
    {
        return { &stage, stage.clipper, stage.diodePair.constants() };
    }

    static Step<math::Lanes2> stepOf (const WdfPowerStage& first, const WdfPowerStage& second) noexcept
    {
        using math::joinedLanes;
        return { &first, joinedLanes<CoupledSourceNetwork<math::Lanes2>> (first.clipper, second.clipper),
                 joinedLanes<wdft::DiodeConstants<math::Lanes2>> (first.diodePair.constants(), second.diodePair.constants()) };
    }

    /** The same circuit at the same rate. */
    static bool canShareLanes (const WdfPowerStage& first, const WdfPowerStage& second) noexcept
    {
        return first.sameCircuitAs (second);
    }
};
} // namespace amp_dsp::wdf
