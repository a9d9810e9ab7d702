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
    couplingCapacitor.reset();
    gridCapacitor.reset();
}

// The grid steps are forced inline so that processPair sees both channels in one body.
__attribute__ ((always_inline)) inline void WdfTriodeStage::feedGridDiode (double x) noexcept
{
    if (! std::isfinite (x))
        x = 0.0;
    source.setVoltage (std::clamp (x * params.inputGain, -24.0, 24.0));
    gridDiode.incident (gridNetwork.reflected());
}

double WdfTriodeStage::gridDrive (double x, double headroom) noexcept
{
    feedGridDiode (x);
    gridDiode.reflected();
    return gridDriveFromDiode (headroom);
}

__attribute__ ((always_inline)) inline double WdfTriodeStage::gridDriveFromDiode (double headroom) noexcept
{
    gridNetwork.incident (gridDiode.wdf.b);

    const auto gridVoltage = wdft::voltage (gridNode);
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
    return plateOutput (curve (gridDrive (x, headroom)));
}

void WdfTriodeStage::processPair (WdfTriodeStage& first, WdfTriodeStage& second, double& firstSample,
                                  double& secondSample, double headroom) noexcept
{
    first.feedGridDiode (firstSample);
    second.feedGridDiode (secondSample);
    decltype (gridDiode)::reflectPair (first.gridDiode, second.gridDiode);
    const auto firstDrive = first.gridDriveFromDiode (headroom);
    const auto secondDrive = second.gridDriveFromDiode (headroom);
    if (first.curve == second.curve)
    {
        const auto curved = first.curve (wdft::lanes2 (firstDrive, secondDrive));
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
