#pragma once

#include <cstddef>

#include "dsp/math/AntiderivativeMean.h"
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
    };

    WdfPowerStage();

    void setParams (const Params& newParams);
    const Params& getParams() const noexcept { return params; }

    /** Strength of the presence shelf in the feedback path. */
    void setPresence (double newPresence) noexcept { presence = newPresence; }

    void prepare (double newSampleRate);
    void reset() noexcept;

    double processSample (double x) noexcept;

    /** processSample of two stages over a span (in place), sample by sample in turn, so
        that the two channels' feedback loops overlap in the processor, their diode pairs
        side by side in two lanes. Each stage gives
        exactly what processSample would. */
    static void processPair (WdfPowerStage& first, WdfPowerStage& second, double* firstSamples,
                             double* secondSamples, size_t numSamples) noexcept;

    /** Supply sag of the most recent sample, 20 log10 of the supply factor (0 or negative). */
    float getSagReadingDb() const noexcept;

private:
    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Resistor = wdft::ResistorT<double>;
    using SourceBranch = wdft::WDFSeriesT<double, Source, Capacitor>;
    using SourceSide = wdft::PolarityInverterT<double, SourceBranch>;
    using ClipperNetwork = wdft::WDFParallelT<double, SourceSide, Resistor>;

    /** What the loop after the clipper needs from before it: the supply and the network's waves. */
    struct ClipperFeed
    {
        double limit;
        double limiterSlope;
        CoupledSourceNetwork<double>::Waves waves;
    };

    void updateFilters();
    /** Takes the clipper network's shares from the element tree, after any value change. */
    void updateClipperShares() noexcept;
    inline double step (double x) noexcept;
    /** The feedback loop up to the clipper: the source voltage, the network's waves, and
        its wave handed to the diode pair. */
    inline ClipperFeed feedClipper (double x) noexcept;
    /** The loop after the diode pair reflected fromDiodes: limiter, band filters, sag and feedback. */
    inline double finishFromClipper (const ClipperFeed& feed, double fromDiodes) noexcept;

    Params params;
    double sampleRate = 48000.0;
    double presence = 0.0;

    Source source { 12000.0 };
    Capacitor capacitor { 47.0e-9, 48000.0 };
    SourceBranch sourceBranch { source, capacitor };
    Resistor load { 100000.0 };
    SourceSide sourceSide { sourceBranch }; // keeps the clipper in phase, the feedback negative
    ClipperNetwork clipperNetwork { sourceSide, load };
    wdft::DiodePairT<double, ClipperNetwork> diodePair { clipperNetwork, 2.5e-8, 0.27 };

    // The tree above sets the resistances; the waves are evaluated in closed form on these.
    CoupledSourceNetwork<double> clipper {};
    double couplingWave = 0.0;

    WdfRcLowPass bandLowPass;
    WdfRcHighPass bandHighPass;
    WdfRcHighPass presenceHighPass;
    WdfRcHighPass dcHighPass;

    double attackCoeff = 0.0;
    double releaseCoeff = 0.0;
    double sagEnvelope = 0.0;
    double feedbackMemory = 0.0;
    math::TanhStepMean<double> limiterMean; // the soft limiter, anti-aliased
    // The reading is 20 log10 of this factor; the log is taken when the reading is asked for.
    double lastSupplyFactor = 1.0;
};
} // namespace amp_dsp::wdf
