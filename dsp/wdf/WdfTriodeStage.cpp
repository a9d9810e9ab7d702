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
    source.setResistanceValue (std::max (params.sourceResistance, Params::smallestSourceResistanceOhm));
    couplingCapacitor.setCapacitanceValue (std::max (params.couplingCapacitance, Params::smallestCouplingCapacitanceF));
    gridLeak.setResistanceValue (std::max (params.gridResistance, Params::smallestGridResistanceOhm));
    gridCapacitor.setCapacitanceValue (std::max (params.gridCapacitance, Params::smallestGridCapacitanceF));
    couplingHighPass.setCutoff (params.outputHighPassHz, Params::highPassResistanceOhm);
    shelfHighPass.setCutoff (params.shelfHighPassHz, Params::highPassResistanceOhm);
    updateGridRecursion();
}

void WdfTriodeStage::updateGridRecursion() noexcept
{
    const auto shares = CoupledSourceNetwork<double>::sharesOf (source, sourceBranch, sourceSide, gridLeak, gridNode,
                                                                gridNetwork);
    gridRecursion = TriodeGridRecursion<double>::of<decltype (gridDiode)> (shares, gridDiode.constants());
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
    // At rest the drive is the bias; the curve is rebuilt (and its antiderivative there
    // taken) at the next sample.
    curveStep = { params.bias, 0.0 };
    curveHeadroom = -1.0;
}

VELMORA_FORCE_INLINE void WdfTriodeStage::followHeadroom (double headroom, math::StepMeanState<double>& step) noexcept
{
    // The headroom only moves while the tremolo pulses: rebuild the curve's limits (and
    // the tanh of its rest offset) only when it changed.
    const auto limitedHeadroom = std::clamp (headroom, Params::lowestHeadroom, Params::highestHeadroom);
    if (limitedHeadroom != curveHeadroom)
    {
        curve = TriodeTransferCurve::make (limitedHeadroom, params.positiveSwing, params.negativeSwing,
                                           params.drive, params.bias);
        curveHeadroom = limitedHeadroom;
        step.previousAntiderivative = curve.antiderivative (step.previousInput);
    }
}

double WdfTriodeStage::plateOutput (double curveOutput, double& coupling) const noexcept
{
    const auto y = couplingHighPass.processWith (curveOutput, coupling);
    return std::isfinite (y) ? y : 0.0;
}

double WdfTriodeStage::processSample (double x, double headroom) noexcept
{
    process (&x, 1, &headroom, 0);
    return x;
}

void WdfTriodeStage::process (double* samples, size_t numSamples, const double* headrooms,
                              size_t headroomStride) noexcept
{
    runGridNetwork (samples, numSamples);
    runPlatesAlone (samples, numSamples, headrooms, headroomStride);
}

void WdfTriodeStage::runGridNetwork (double* samples, size_t numSamples) noexcept
{
    // The state and coefficients in locals, which the stores into samples cannot reach.
    const auto step = Grid::stepOf (*this);
    auto state = gridState;
    for (size_t n = 0; n < numSamples; ++n)
        samples[n] = step (state, samples[n]);
    gridState = state;
}

void WdfTriodeStage::runPlatesAlone (double* samples, size_t numSamples, const double* headrooms,
                                size_t headroomStride) noexcept
{
    // Two samples at a time where they share a headroom (their antiderivatives side by side),
    // and the coupling high-pass in order; the states in locals, out of the stores' reach.
    auto step = curveStep;
    auto coupling = couplingHighPass.wave();
    size_t n = 0;
    for (; n + 1 < numSamples; n += 2)
    {
        const auto headroom = headrooms[n * headroomStride];
        followHeadroom (headroom, step);
        if (headrooms[(n + 1) * headroomStride] == headroom)
        {
            const auto curved = curve.meanOverTwoSteps (step, math::lanes2 (samples[n], samples[n + 1]));
            samples[n] = plateOutput (curved[0], coupling);
            samples[n + 1] = plateOutput (curved[1], coupling);
        }
        else
        {
            samples[n] = plateOutput (curve.meanOverStep (step, samples[n]), coupling);
            followHeadroom (headrooms[(n + 1) * headroomStride], step);
            samples[n + 1] = plateOutput (curve.meanOverStep (step, samples[n + 1]), coupling);
        }
    }
    if (n < numSamples)
    {
        followHeadroom (headrooms[n * headroomStride], step);
        samples[n] = plateOutput (curve.meanOverStep (step, samples[n]), coupling);
    }
    curveStep = step;
    couplingHighPass.wave() = coupling;
}

void WdfTriodeStage::runPlatesSideBySide (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples,
                                          double* secondSamples, size_t numSamples, const double* headrooms,
                                          size_t headroomStride) noexcept
{
    // Sample by sample independent; the coupling high-passes in order. A run of samples at
    // one headroom keeps both stages' states in locals, side by side where the curves match.
    for (size_t n = 0; n < numSamples;)
    {
        const auto headroom = headrooms[n * headroomStride];
        auto end = n + 1;
        if (headroomStride == 0)
            end = numSamples;
        else
            while (end < numSamples && headrooms[end * headroomStride] == headroom)
                ++end;

        auto firstStep = first.curveStep;
        auto secondStep = second.curveStep;
        first.followHeadroom (headroom, firstStep);
        second.followHeadroom (headroom, secondStep);
        auto firstCoupling = first.couplingHighPass.wave();
        auto secondCoupling = second.couplingHighPass.wave();
        if (first.curve == second.curve)
        {
            const auto curve = first.curve;
            auto steps = math::joinedLanes<math::StepMeanState<math::Lanes2>> (firstStep, secondStep);
            for (; n < end; ++n)
            {
                const auto curved = curve.meanOverStep (steps, math::lanes2 (firstSamples[n], secondSamples[n]));
                firstSamples[n] = first.plateOutput (curved[0], firstCoupling);
                secondSamples[n] = second.plateOutput (curved[1], secondCoupling);
            }
            math::splitLanes (steps, firstStep, secondStep);
        }
        else
        {
            for (; n < end; ++n)
            {
                firstSamples[n] = first.plateOutput (first.curve.meanOverStep (firstStep, firstSamples[n]), firstCoupling);
                secondSamples[n] = second.plateOutput (second.curve.meanOverStep (secondStep, secondSamples[n]),
                                                       secondCoupling);
            }
        }
        first.curveStep = firstStep;
        second.curveStep = secondStep;
        first.couplingHighPass.wave() = firstCoupling;
        second.couplingHighPass.wave() = secondCoupling;
    }
}
} // namespace amp_dsp::wdf
