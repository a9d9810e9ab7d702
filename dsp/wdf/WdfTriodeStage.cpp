#include "dsp/wdf/WdfTriodeStage.h"
#include "dsp/UsableSampleRate.h"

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
}

// The steps are forced inline so that processPair sees both channels in one body.
__attribute__ ((always_inline)) inline double WdfTriodeStage::sourceVoltageFor (double x) const noexcept
{
    if (! std::isfinite (x))
        x = 0.0;
    return std::clamp (x * params.inputGain, -24.0, 24.0);
}

__attribute__ ((always_inline)) inline double WdfTriodeStage::driveFromGridVoltage (double gridVoltage,
                                                                                   double headroom) noexcept
{
    const auto driveSignal = params.bias + gridVoltage + params.shelfMix * shelfHighPass.processSample (gridVoltage);

    // The headroom only moves while the tremolo pulses: rebuild the curve's limits (and
    // the tanh of its rest offset) only when it changed.
    const auto limitedHeadroom = std::clamp (headroom, 0.55, 1.15);
    if (limitedHeadroom != curveHeadroom)
    {
        curve = TriodeTransferCurve::make (limitedHeadroom, params.positiveSwing, params.negativeSwing,
                                           params.drive, params.bias);
        curveHeadroom = limitedHeadroom;
    }
    return driveSignal;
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
    const auto gridVoltage = grid.scatter (waves, gridDiode.reflected(), couplingWave, gridWave);
    return plateOutput (curve (driveFromGridVoltage (gridVoltage, headroom)));
}

void WdfTriodeStage::processPair (WdfTriodeStage& first, WdfTriodeStage& second, double& firstSample,
                                  double& secondSample, double headroom) noexcept
{
    using wdft::lanes2;
    const CoupledSourceNetwork<wdft::Lanes2> grids {
        lanes2 (first.grid.sourceShare, second.grid.sourceShare),
        lanes2 (first.grid.shuntResistorShare, second.grid.shuntResistorShare),
        lanes2 (first.grid.sourceSideShare, second.grid.sourceSideShare)
    };
    auto couplingWaves = lanes2 (first.couplingWave, second.couplingWave);
    auto gridWaves = lanes2 (first.gridWave, second.gridWave);

    const auto waves = grids.reflect (lanes2 (first.sourceVoltageFor (firstSample), second.sourceVoltageFor (secondSample)),
                                      couplingWaves, gridWaves);
    first.gridDiode.incident (waves.towardsRoot[0]);
    second.gridDiode.incident (waves.towardsRoot[1]);
    decltype (gridDiode)::reflectPair (first.gridDiode, second.gridDiode);
    const auto gridVoltages = grids.scatter (waves, lanes2 (first.gridDiode.wdf.b, second.gridDiode.wdf.b),
                                             couplingWaves, gridWaves);
    first.couplingWave = couplingWaves[0];
    second.couplingWave = couplingWaves[1];
    first.gridWave = gridWaves[0];
    second.gridWave = gridWaves[1];

    const auto firstDrive = first.driveFromGridVoltage (gridVoltages[0], headroom);
    const auto secondDrive = second.driveFromGridVoltage (gridVoltages[1], headroom);
    if (first.curve == second.curve)
    {
        const auto curved = first.curve (lanes2 (firstDrive, secondDrive));
        firstSample = first.plateOutput (curved[0]);
        secondSample = second.plateOutput (curved[1]);
    }
    else
    {
        firstSample = first.plateOutput (first.curve (firstDrive));
        secondSample = second.plateOutput (second.curve (secondDrive));
    }
}
} // namespace amp_dsp::wdf
