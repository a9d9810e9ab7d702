#include "dsp/wdf/WdfTriodeStage.h"
#include "dsp/UsableSampleRate.h"
#include "dsp/math/CompilerAttributes.h"

#include <algorithm>
#include <cmath>

namespace amp_dsp::wdf
{
WdfTriodeStage::WdfTriodeStage()
{
    setParams (params);
}

void WdfTriodeStage::setParams (const Params& newParams)
{
    params = newParams;
    curveHeadroom = -1.0;
    source.setResistanceValue (std::max (params.sourceResistance, 1000.0));
    couplingCapacitor.setCapacitanceValue (std::max (params.couplingCapacitance, 1.0e-10));
    gridLeak.setResistanceValue (std::max (params.gridResistance, 47000.0));
    gridCapacitor.setCapacitanceValue (std::max (params.gridCapacitance, 1.0e-11));
    couplingHighPass.setCutoff (params.outputHighPassHz, 100000.0);
    shelfHighPass.setCutoff (params.shelfHighPassHz, 100000.0);
    updateGridShares();
}

void WdfTriodeStage::updateGridShares() noexcept
{
    // As the adaptors compute their own port shares.
    grid.sourceShare = source.wdf.R / sourceBranch.wdf.R;
    grid.shuntResistorShare = gridLeak.wdf.G / gridNode.wdf.G;
    grid.sourceSideShare = sourceSide.wdf.G / gridNetwork.wdf.G;
}

void WdfTriodeStage::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    couplingCapacitor.prepare (sampleRate);
    gridCapacitor.prepare (sampleRate);
    shelfHighPass.prepare (sampleRate);
    couplingHighPass.prepare (sampleRate);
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
    couplingWave = 0.0;
    gridWave = 0.0;
    // At rest the drive is the bias; the curve is rebuilt (and its antiderivative there
    // taken) at the next sample.
    curveStep = { params.bias, 0.0 };
    curveHeadroom = -1.0;
}

// The steps are forced inline so that processPair sees both channels in one body.
VELMORA_FORCE_INLINE double WdfTriodeStage::sourceVoltageFor (double x) const noexcept
{
    if (! std::isfinite (x))
        x = 0.0;
    return std::clamp (x * params.inputGain, -24.0, 24.0);
}

VELMORA_FORCE_INLINE double WdfTriodeStage::driveFromGridVoltage (double gridVoltage) noexcept
{
    return params.bias + gridVoltage + params.shelfMix * shelfHighPass.processSample (gridVoltage);
}

VELMORA_FORCE_INLINE void WdfTriodeStage::followHeadroom (double headroom) noexcept
{
    // The headroom only moves while the tremolo pulses: rebuild the curve's limits (and
    // the tanh of its rest offset) only when it changed.
    const auto limitedHeadroom = std::clamp (headroom, 0.55, 1.15);
    if (limitedHeadroom != curveHeadroom)
    {
        curve = TriodeTransferCurve::make (limitedHeadroom, params.positiveSwing, params.negativeSwing,
                                           params.drive, params.bias);
        curveHeadroom = limitedHeadroom;
        curveStep.previousAntiderivative = curve.antiderivative (curveStep.previousInput);
    }
}

double WdfTriodeStage::plateOutput (double curveOutput) noexcept
{
    const auto y = couplingHighPass.processSample (curveOutput);
    return std::isfinite (y) ? y : 0.0;
}

double WdfTriodeStage::processSample (double x, double headroom) noexcept
{
    const auto waves = grid.reflect (sourceVoltageFor (x), couplingWave, gridWave);
    gridDiode.incident (waves.towardsRoot);
    const auto drive = driveFromGridVoltage (grid.scatter (waves, gridDiode.reflected(), couplingWave, gridWave));
    followHeadroom (headroom);
    return plateOutput (curve.meanOverStep (curveStep, drive));
}

void WdfTriodeStage::processPair (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                                  double* secondSamples, size_t numSamples, const double* headrooms,
                                  size_t headroomStride) noexcept
{
    using math::lanes2;

    // The grid networks: the only recursion through the diodes. The drives wait in place.
    const CoupledSourceNetwork<math::Lanes2> grids {
        lanes2 (first.grid.sourceShare, second.grid.sourceShare),
        lanes2 (first.grid.shuntResistorShare, second.grid.shuntResistorShare),
        lanes2 (first.grid.sourceSideShare, second.grid.sourceSideShare)
    };
    auto couplingWaves = lanes2 (first.couplingWave, second.couplingWave);
    auto gridWaves = lanes2 (first.gridWave, second.gridWave);
    for (size_t n = 0; n < numSamples; ++n)
    {
        const auto waves = grids.reflect (
            lanes2 (first.sourceVoltageFor (firstSamples[n]), second.sourceVoltageFor (secondSamples[n])),
            couplingWaves, gridWaves);
        const auto fromDiodes = decltype (gridDiode)::reflectPair (first.gridDiode, second.gridDiode, waves.towardsRoot);
        const auto gridVoltages = grids.scatter (waves, fromDiodes, couplingWaves, gridWaves);
        firstSamples[n] = first.driveFromGridVoltage (gridVoltages[0]);
        secondSamples[n] = second.driveFromGridVoltage (gridVoltages[1]);
    }
    first.couplingWave = couplingWaves[0];
    second.couplingWave = couplingWaves[1];
    first.gridWave = gridWaves[0];
    second.gridWave = gridWaves[1];

    // The plate curves, sample by sample independent, and the coupling high-passes.
    for (size_t n = 0; n < numSamples; ++n)
    {
        const auto headroom = headrooms[n * headroomStride];
        first.followHeadroom (headroom);
        second.followHeadroom (headroom);
        if (first.curve == second.curve)
        {
            math::StepMeanState<math::Lanes2> steps {
                lanes2 (first.curveStep.previousInput, second.curveStep.previousInput),
                lanes2 (first.curveStep.previousAntiderivative, second.curveStep.previousAntiderivative)
            };
            const auto curved = first.curve.meanOverStep (steps, lanes2 (firstSamples[n], secondSamples[n]));
            first.curveStep = { steps.previousInput[0], steps.previousAntiderivative[0] };
            second.curveStep = { steps.previousInput[1], steps.previousAntiderivative[1] };
            firstSamples[n] = first.plateOutput (curved[0]);
            secondSamples[n] = second.plateOutput (curved[1]);
        }
        else
        {
            firstSamples[n] = first.plateOutput (first.curve.meanOverStep (first.curveStep, firstSamples[n]));
            secondSamples[n] = second.plateOutput (second.curve.meanOverStep (second.curveStep, secondSamples[n]));
        }
    }
}
} // namespace amp_dsp::wdf
