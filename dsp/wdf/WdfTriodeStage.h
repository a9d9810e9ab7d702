#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/Lanes.h"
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
        headrooms[n * headroomStride] (a stride of 0: one headroom for all). */
    void process (double* samples, size_t numSamples, const double* headrooms, size_t headroomStride) noexcept;

    /** The stage's two per-sample steps, for a runner (StageLanes) that holds one stage's or
        two side by side in two lanes: any two stages, such as one channel's first and second
        or two channels' first, each lane with its own values. Grid takes the input to the
        drive into the plate curve (the only recursion through the diode), Plate the drive
        at a headroom to the stage's output. */
    struct Grid;
    struct Plate;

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

    /** The grid network's signal state: the recursion's waves and the shelf's capacitor wave. */
    template <typename Sample>
    struct GridState
    {
        typename TriodeGridRecursion<Sample>::State network {};
        Sample shelfWave {};

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.network, s.shelfWave);
        }
    };

    // The tree above sets the resistances; the waves are evaluated as this recursion.
    TriodeGridRecursion<double> gridRecursion {};
    GridState<double> gridState {};

    // The high-passes give their coefficients; their waves are in gridState and plateState.
    WdfRcHighPass shelfHighPass;
    WdfRcHighPass couplingHighPass;

    /** The plate side's state: the curve at its headroom, where the curve's mean over each
        step stands (the previous drive), and the coupling high-pass's capacitor wave. The
        curve changes only with the headroom, while the tremolo pulses. */
    template <typename Sample>
    struct PlateState
    {
        TriodeTransferCurve<Sample> curve {};
        // The headroom asked for when `curve` was built; not a number (equal to none): none yet.
        Sample curveHeadroom = Sample {} + std::numeric_limits<double>::quiet_NaN();
        math::StepMeanState<Sample> step {};
        Sample couplingWave {};

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.curve, s.curveHeadroom, s.step, s.couplingWave);
        }
    };

    PlateState<double> plateState {};
};

struct WdfTriodeStage::Grid
{
    using Stage = WdfTriodeStage;

    template <typename Sample>
    using State = GridState<Sample>;

    /** The recursion's rows, the source's gain and the shelf, in the run's lanes. */
    template <typename Sample>
    struct Step
    {
        TriodeGridRecursion<Sample> recursion;
        Sample inputGain, bias, shelfMix;
        RcShares<true, Sample> shelf;

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.recursion, s.inputGain, s.bias, s.shelfMix, s.shelf);
        }

        /** Input x (non-finite counts as 0) in, the drive into the plate curve out: the
            bias, the grid voltage and the treble shelf on it. */
        VELMORA_FORCE_INLINE Sample operator() (State<Sample>& s, Sample x) const noexcept
        {
            const auto sourceVoltage = math::clamp (math::finiteOrZero (x) * inputGain, -Params::sourceVoltageLimit,
                                                    Params::sourceVoltageLimit);
            const auto gridVoltage = recursion.step (s.network, sourceVoltage);
            return bias + gridVoltage + shelfMix * shelf.processWith (gridVoltage, s.shelfWave);
        }
    };

    static State<double>& stateOf (WdfTriodeStage& stage) noexcept { return stage.gridState; }

    static Step<double> stepOf (const WdfTriodeStage& stage) noexcept
    {
        const auto& p = stage.params;
        return { stage.gridRecursion, p.inputGain, p.bias, p.shelfMix, stage.shelfHighPass.shares() };
    }
};

struct WdfTriodeStage::Plate
{
    using Stage = WdfTriodeStage;

    template <typename Sample>
    using State = PlateState<Sample>;

    /** The curve's values (its limits follow the headroom) and the coupling high-pass. */
    template <typename Sample>
    struct Step
    {
        Sample positiveSwing, negativeSwing, drive, bias;
        RcShares<true, Sample> coupling;

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.positiveSwing, s.negativeSwing, s.drive, s.bias, s.coupling);
        }

        /** The drive u in, at the headroom (held to Params::lowestHeadroom..highestHeadroom),
            the stage's output out (non-finite gives 0): the curve's mean over the step to u,
            then the coupling high-pass. */
        VELMORA_FORCE_INLINE Sample operator() (State<Sample>& s, Sample u, Sample headroom) const noexcept
        {
            if (math::anyLane (headroom != s.curveHeadroom))
            {
                // A lane whose headroom stayed (or stayed beyond the same limit) gets its own
                // curve again, and the same antiderivative: the same values give the same bits.
                const auto limitedHeadroom = math::clamp (headroom, Params::lowestHeadroom, Params::highestHeadroom);
                s.curve = TriodeTransferCurve<Sample>::make (limitedHeadroom, positiveSwing, negativeSwing, drive, bias);
                s.curveHeadroom = headroom;
                s.step.previousAntiderivative = s.curve.antiderivative (s.step.previousInput);
            }
            return math::finiteOrZero (coupling.processWith (s.curve.meanOverStep (s.step, u), s.couplingWave));
        }
    };

    static State<double>& stateOf (WdfTriodeStage& stage) noexcept { return stage.plateState; }

    static Step<double> stepOf (const WdfTriodeStage& stage) noexcept
    {
        const auto& p = stage.params;
        return { p.positiveSwing, p.negativeSwing, p.drive, p.bias, stage.couplingHighPass.shares() };
    }
};
} // namespace amp_dsp::wdf
