/*
 * Runs a triode stage in two steps per sample: the grid network turns the input into a drive, then
 * the plate curve and coupling high-pass turn that into the output. The element tree holds only
 * component values. Each value or rate change is condensed into gridRecursion, which the steps
 * read along with params and the high-passes' shares, while the signal lives in gridState and
 * plateState.
 */
#include "dsp/wdf/WdfTriodeStage.h"
#include "dsp/UsableSampleRate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace amp_dsp::wdf
{
WdfTriodeStage::WdfTriodeStage()
{
    setParams (params);
}

// Keeps the signal waves, so values can change mid-stream without a restart.
void WdfTriodeStage::setParams (const Params& newParams)
{
    params = newParams;
    // NaN compares unequal to every headroom, so the rebuild happens even if the headroom is
    // unchanged.
    plateState.curveHeadroom = std::numeric_limits<double>::quiet_NaN(); // rebuilt with the new values at the next sample
    source.setResistanceValue (std::max (params.sourceResistance, Params::smallestSourceResistanceOhm));
    couplingCapacitor.setCapacitanceValue (std::max (params.couplingCapacitance, Params::smallestCouplingCapacitanceF));
    gridLeak.setResistanceValue (std::max (params.gridResistance, Params::smallestGridResistanceOhm));
    gridCapacitor.setCapacitanceValue (std::max (params.gridCapacitance, Params::smallestGridCapacitanceF));
    // At 18 Hz and 100 kOhm this gives a capacitor of about 88 nF.
    couplingHighPass.setCutoff (params.outputHighPassHz, Params::highPassResistanceOhm);
    shelfHighPass.setCutoff (params.shelfHighPassHz, Params::highPassResistanceOhm);
    updateGridRecursion();
}

void WdfTriodeStage::updateGridRecursion() noexcept
{
    const auto shares = CoupledSourceNetwork<double>::sharesOf (source, sourceBranch, sourceSide, gridLeak, gridNode,
                                                                gridNetwork);
    gridRecursion = TriodeGridRecursion<double>::of<decltype (gridDiode)> (shares, gridDiode.constants());
    // This stored term depends on the rows as well as the waves, so new rows need it recomputed
    // from the kept waves.
    gridState.network.argumentFromWaves =
        gridRecursion.argumentFromWaves (gridState.network.couplingWave, gridState.network.gridWave);
}

void WdfTriodeStage::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    couplingCapacitor.prepare (sampleRate);
    gridCapacitor.prepare (sampleRate);
    shelfHighPass.prepare (sampleRate);
    couplingHighPass.prepare (sampleRate);
    // Must follow the prepare calls: capacitor port resistances and the cutoff ceiling (21600 Hz
    // at 48 kHz) depend on the rate.
    setParams (params);
    clearNetworkState();
}

void WdfTriodeStage::reset() noexcept
{
    clearNetworkState();
    shelfHighPass.reset();
    couplingHighPass.reset();
}

void WdfTriodeStage::clearNetworkState() noexcept
{
    gridState = {};
    // At rest the drive is the bias; the curve is built (and its antiderivative there taken)
    // at the next sample.
    plateState = {};
    // The 0.0 is a placeholder, replaced when the first sample builds the curve.
    plateState.step = { params.bias, 0.0 };
}

double WdfTriodeStage::processSample (double x, double headroom) noexcept
{
    return Plate::stepOf (*this) (plateState, Grid::stepOf (*this) (gridState, x), headroom);
}

void WdfTriodeStage::process (double* samples, size_t numSamples, const double* headrooms,
                              size_t headroomStride) noexcept
{
    // The states and steps in locals, which the stores into samples cannot reach.
    const auto grid = Grid::stepOf (*this);
    const auto plate = Plate::stepOf (*this);
    auto gridSignal = gridState;
    auto plateSignal = plateState;
    for (size_t n = 0; n < numSamples; ++n)
        samples[n] = plate (plateSignal, grid (gridSignal, samples[n]), headrooms[n * headroomStride]);
    // Written back so the next block continues from here.
    gridState = gridSignal;
    plateState = plateSignal;
}
} // namespace amp_dsp::wdf
