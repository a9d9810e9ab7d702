#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/wdf/CoupledSourceNetwork.h"
#include "dsp/wdf/TriodeGridRecursion.h"
#include "dsp/wdf/TriodeTransferCurve.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
// The grid network (node 1 is the grid; the plate side is a static curve, not a circuit):
//
//            Rs          Cc
//   vs ─(~)─/\/\/───────||─────┬──────┬──────┬─── node 1: grid voltage → shelf → plate curve
//                              │      │      │
//                              Rg     Cg    diode (grid current, conducts for a positive grid)
//                              │      │      │
//   ground ────────────────────┴──────┴──────┴───
//
// Its tree, root first, ports in order:
//   gridDiode            DiodeT, the root
//   └ gridNetwork        parallel adaptor: the grid node
//     ├ sourceSide       polarity inverter (the grid follows the input's polarity)
//     │ └ sourceBranch   series adaptor: 1 source (vs with Rs), 2 couplingCapacitor (Cc)
//     └ gridNode         parallel adaptor: 1 gridLeak (Rg), 2 gridCapacitor (Cg)
// TriodeGridRecursion runs the tree's waves, its rows taken from CoupledSourceNetwork's closed form.

/** One triode gain stage: the grid network (source, coupling capacitor, grid leak, grid
    capacitance and the grid-current diode) as a wave digital filter, then a static
    inverting plate curve with a treble shelf on its drive (taken as its mean over each
    sample step, which keeps its harmonics from folding back), then the coupling high-pass. */
class WdfTriodeStage
{
public:
    struct Params
    {
        double sourceResistance = 68000.0;
        double couplingCapacitance = 22.0e-9;
        double gridResistance = 1.0e6;
        double gridCapacitance = 150.0e-12;
        double outputHighPassHz = 18.0;
        double inputGain = 4.5;
        double positiveSwing = 1.15;
        double negativeSwing = 1.45;
        double bias = 0.14;
        double drive = 1.0;
        double shelfHighPassHz = 140.0;
        double shelfMix = 0.25;

        // Fixed for every model: the grid-current diode (one junction) and the high-passes'
        // resistor, as the schematic above has them.
        static constexpr double gridDiodeSaturationCurrentA = 1.0e-9;
        static constexpr double gridDiodeThermalVoltageV = 0.11;
        static constexpr double highPassResistanceOhm = 100000.0;

        // Bounds that keep odd values from breaking the stage: the smallest parts the
        // network takes, the largest source voltage (the grid's diode then conducts
        // hard; beyond it omega leaves its accurate range), and the headroom's range, so
        // that no tremolo setting can make the curve's limits zero or lift them far.
        static constexpr double smallestSourceResistanceOhm = 1000.0;
        static constexpr double smallestCouplingCapacitanceF = 1.0e-10;
        static constexpr double smallestGridResistanceOhm = 47000.0;
        static constexpr double smallestGridCapacitanceF = 1.0e-11;
        static constexpr double sourceVoltageLimit = 24.0;
        static constexpr double lowestHeadroom = 0.55;
        static constexpr double highestHeadroom = 1.15;
    };

    WdfTriodeStage();

    void setParams (const Params& newParams);
    const Params& getParams() const noexcept { return params; }

    void prepare (double newSampleRate);
    void reset() noexcept;

    /** headroom scales both output limits; it is held to Params::lowestHeadroom..highestHeadroom. */
    double processSample (double x, double headroom) noexcept;

    /** processSample over a span of samples (in place), sample n at the headroom
        headrooms[n * headroomStride] (a stride of 0: one headroom for all). The grid
        network runs first over the whole span: the only recursion through the diode. Then
        the plate curves, whose samples do not depend on one another, two samples at a
        time side by side. Each sample gives exactly what processSample would. */
    void process (double* samples, size_t numSamples, const double* headrooms, size_t headroomStride) noexcept;

    /** process of two stages over a span, their grid networks and plate curves side by
        side in two lanes. Each stage gives exactly what process would. */
    static void processPair (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                             double* secondSamples, size_t numSamples, const double* headrooms,
                             size_t headroomStride) noexcept;

    // process in its two passes, for a caller that runs other work between or beside them.

    /** The grid network over a span: inputs in, drives into the plate curve out (in place). */
    void runGridNetwork (double* samples, size_t numSamples) noexcept;

    /** runGridNetwork of two stages side by side in two lanes: any two stages, such as one
        channel's first and second, the lanes taking each stage's own values. */
    static void runGridNetworks (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                                 double* secondSamples, size_t numSamples) noexcept;

    /** runGridNetworks of two pairs in one loop: two independent recursions in flight. */
    static void runGridNetworks (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                                 double* secondSamples, WdfTriodeStage& third, WdfTriodeStage& fourth,
                                 double* thirdSamples, double* fourthSamples, size_t numSamples) noexcept;

    /** Two stages' grid networks gathered into two lanes for a run (any two stages: the
        lanes take each stage's own values), one sample per step, stored back at the end. */
    struct GridLanes
    {
        GridLanes (WdfTriodeStage& a, WdfTriodeStage& b) noexcept
            : first (a), second (b), recursion (gridRecursionLanes (a.gridRecursion, b.gridRecursion)),
              state { math::lanes2 (a.gridState.couplingWave, b.gridState.couplingWave),
                      math::lanes2 (a.gridState.gridWave, b.gridState.gridWave),
                      math::lanes2 (a.gridState.argumentFromWaves, b.gridState.argumentFromWaves) },
              firstShelfWave (a.shelfHighPass.wave()), secondShelfWave (b.shelfHighPass.wave())
        {
        }

        ~GridLanes()
        {
            first.gridState = { state.couplingWave[0], state.gridWave[0], state.argumentFromWaves[0] };
            second.gridState = { state.couplingWave[1], state.gridWave[1], state.argumentFromWaves[1] };
            first.shelfHighPass.wave() = firstShelfWave;
            second.shelfHighPass.wave() = secondShelfWave;
        }

        /** Inputs in, drives out, in place. */
        VELMORA_FORCE_INLINE void step (double& x, double& y) noexcept
        {
            const auto gridVoltages = recursion.step (state, math::lanes2 (first.sourceVoltageFor (x), second.sourceVoltageFor (y)));
            x = first.driveFromGridVoltage (gridVoltages[0], firstShelfWave);
            y = second.driveFromGridVoltage (gridVoltages[1], secondShelfWave);
        }

        WdfTriodeStage& first;
        WdfTriodeStage& second;
        const TriodeGridRecursion<math::Lanes2> recursion;
        TriodeGridRecursion<math::Lanes2>::State state;
        double firstShelfWave, secondShelfWave;
    };

    /** runPlates of two stages at the same headrooms, side by side where their curves match. */
    static void runPlates (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                           double* secondSamples, size_t numSamples, const double* headrooms,
                           size_t headroomStride) noexcept;

    /** The plate curves and the coupling high-pass over a span: drives in, outputs out. */
    void runPlates (double* samples, size_t numSamples, const double* headrooms, size_t headroomStride) noexcept;

private:
    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Resistor = wdft::ResistorT<double>;
    using SourceBranch = wdft::WDFSeriesT<double, Source, Capacitor>;
    using GridNode = wdft::WDFParallelT<double, Resistor, Capacitor>;
    using SourceSide = wdft::PolarityInverterT<double, SourceBranch>;
    using GridNetwork = wdft::WDFParallelT<double, SourceSide, GridNode>;

    void clearNetworkState() noexcept;
    /** Takes the grid network's recursion from the element tree, after any value change. */
    void updateGridRecursion() noexcept;

    /** The source voltage for input x (non-finite input counts as 0). */
    VELMORA_FORCE_INLINE double sourceVoltageFor (double x) const noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;
        return std::clamp (x * params.inputGain, -Params::sourceVoltageLimit, Params::sourceVoltageLimit);
    }

    /** The treble shelf on the grid voltage: the drive into the plate curve. */
    VELMORA_FORCE_INLINE double driveFromGridVoltage (double gridVoltage, double& shelf) const noexcept
    {
        return params.bias + gridVoltage + params.shelfMix * shelfHighPass.processWith (gridVoltage, shelf);
    }

    /** Rebuilds the curve's limits when the headroom changed; step is where the curve's
        mean stands. */
    void followHeadroom (double headroom, math::StepMeanState<double>& step) noexcept;
    /** The coupling high-pass after the plate curve. */
    double plateOutput (double curveOutput, double& coupling) const noexcept;
    Params params;
    double sampleRate = 48000.0;

    Source source { params.sourceResistance };
    Capacitor couplingCapacitor { params.couplingCapacitance, 48000.0 };
    SourceBranch sourceBranch { source, couplingCapacitor };
    Resistor gridLeak { params.gridResistance };
    Capacitor gridCapacitor { params.gridCapacitance, 48000.0 };
    GridNode gridNode { gridLeak, gridCapacitor };
    SourceSide sourceSide { sourceBranch }; // the grid follows the input's polarity
    GridNetwork gridNetwork { sourceSide, gridNode };
    // Grid current: conducts when the grid swings positive.
    wdft::DiodeT<double, GridNetwork> gridDiode { gridNetwork, Params::gridDiodeSaturationCurrentA,
                                                 Params::gridDiodeThermalVoltageV };

    // The tree above sets the resistances; the waves are evaluated as this recursion.
    TriodeGridRecursion<double> gridRecursion {};
    TriodeGridRecursion<double>::State gridState {};

    // A run over a span holds their waves in locals (a store through the span's pointer
    // could reach a member) and puts them back at its end.
    WdfRcHighPass shelfHighPass;
    WdfRcHighPass couplingHighPass;

    TriodeTransferCurve curve {};
    double curveHeadroom = -1.0; // the headroom `curve` was built for; -1: none yet
    math::StepMeanState<double> curveStep {}; // the previous drive, for the curve's mean over each step
};

} // namespace amp_dsp::wdf
