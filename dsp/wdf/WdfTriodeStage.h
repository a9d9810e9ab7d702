#pragma once

#include <cstddef>

#include "dsp/wdf/CoupledSourceNetwork.h"
#include "dsp/wdf/TriodeTransferCurve.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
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
    };

    WdfTriodeStage();

    void setParams (const Params& newParams);
    const Params& getParams() const noexcept { return params; }

    void prepare (double newSampleRate);
    void reset() noexcept;

    /** headroom scales both output limits; it is held to 0.55..1.15. */
    double processSample (double x, double headroom) noexcept;

    /** processSample of two stages over a span of samples (in place), sample n at the
        headroom headrooms[n * headroomStride] (a stride of 0: one headroom for all). The
        grid networks run first over the whole span, their diodes side by side in two
        lanes; then the plate curves, whose samples do not depend on one another, so the
        processor overlaps them. Each stage gives exactly what processSample would. */
    static void processPair (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                             double* secondSamples, size_t numSamples, const double* headrooms,
                             size_t headroomStride) noexcept;

private:
    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Resistor = wdft::ResistorT<double>;
    using SourceBranch = wdft::WDFSeriesT<double, Source, Capacitor>;
    using GridNode = wdft::WDFParallelT<double, Resistor, Capacitor>;
    using SourceSide = wdft::PolarityInverterT<double, SourceBranch>;
    using GridNetwork = wdft::WDFParallelT<double, SourceSide, GridNode>;

    void clearNetworkState() noexcept;
    /** Takes the grid network's shares from the element tree, after any value change. */
    void updateGridShares() noexcept;
    /** The source voltage for input x (non-finite input counts as 0). */
    double sourceVoltageFor (double x) const noexcept;
    /** The treble shelf on the grid voltage: the drive into the plate curve. */
    double driveFromGridVoltage (double gridVoltage) noexcept;
    /** Rebuilds the curve's limits when the headroom changed. */
    void followHeadroom (double headroom) noexcept;
    /** The coupling high-pass after the plate curve. */
    double plateOutput (double curveOutput) noexcept;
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
    wdft::DiodeT<double, GridNetwork> gridDiode { gridNetwork, 1.0e-9, 0.11 };

    // The tree above sets the resistances; the waves are evaluated in closed form on these.
    CoupledSourceNetwork<double> grid {};
    double couplingWave = 0.0;
    double gridWave = 0.0;

    WdfRcHighPass shelfHighPass;
    WdfRcHighPass couplingHighPass;

    TriodeTransferCurve curve {};
    double curveHeadroom = -1.0; // the headroom `curve` was built for; -1: none yet
    math::StepMeanState<double> curveStep {}; // the previous drive, for the curve's mean over each step
};
} // namespace amp_dsp::wdf
