#include "dsp/engine/SpringReverb.h"

#include "dsp/wdf/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace amp_dsp
{
namespace
{
constexpr std::array<double, SpringReverb::numLines> lineDelaySeconds { 0.0297, 0.0371, 0.0439 };
constexpr std::array<double, SpringReverb::numAllpasses> allpassCornersHz { 2100.0, 2350.0, 2550.0,
                                                                            2720.0, 2900.0, 3150.0 };
// Time for a line's loop to lose 60 dB.
constexpr double decaySeconds = 2.35;
constexpr double pi = 3.14159265358979323846;
} // namespace

SpringReverb::SpringReverb()
{
    for (auto& buffer : delayBuffers)
        buffer.assign ((size_t) bufferLength, 0.0f);
}

void SpringReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 48000.0;

    inputHighPass.prepare (sampleRate);
    inputHighPass.setCutoff (220.0, 100000.0);
    inputLowPass.prepare (sampleRate);
    inputLowPass.setCutoff (3600.0, 10000.0);
    returnHighPass.prepare (sampleRate);
    returnHighPass.setCutoff (45.0, 100000.0);

    for (size_t k = 0; k < numLines; ++k)
    {
        delaySamples[k] = std::clamp (lineDelaySeconds[k] * sampleRate, 8.0, (double) bufferLength - 4.0);
        feedbackGains[k] = std::pow (10.0, -3.0 * lineDelaySeconds[k] / decaySeconds);
        dampingLowPass[k].prepare (sampleRate);
        dampingLowPass[k].setCutoff (3100.0 - 250.0 * (double) k, 10000.0);
    }

    for (size_t i = 0; i < numAllpasses; ++i)
    {
        const auto t = std::tan (pi * std::min (allpassCornersHz[i], 0.42 * sampleRate) / sampleRate);
        allpassCoeffs[i] = (t - 1.0) / (t + 1.0);
    }

    reset();
}

void SpringReverb::reset() noexcept
{
    for (auto& buffer : delayBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePositions.fill (0);
    allpassInputs.fill (0.0);
    allpassOutputs.fill (0.0);
    inputHighPass.reset();
    inputLowPass.reset();
    returnHighPass.reset();
    for (auto& filter : dampingLowPass)
        filter.reset();
}

double SpringReverb::processSample (double x) noexcept
{
    auto dispersed = 0.85 * wdf::fastTanh (1.15 * inputLowPass.processSample (inputHighPass.processSample (x)));

    for (size_t i = 0; i < numAllpasses; ++i)
    {
        const auto y = allpassCoeffs[i] * dispersed + allpassInputs[i] - allpassCoeffs[i] * allpassOutputs[i];
        allpassInputs[i] = dispersed;
        allpassOutputs[i] = y;
        dispersed = y;
    }

    std::array<double, numLines> damped {};
    for (size_t k = 0; k < numLines; ++k)
    {
        const auto whole = (int) delaySamples[k];
        const auto frac = delaySamples[k] - (double) whole;
        auto p = writePositions[k] - whole;
        if (p < 0)
            p += bufferLength;
        auto q = p - 1;
        if (q < 0)
            q += bufferLength;
        const auto& buffer = delayBuffers[k];
        const auto newer = (double) buffer[(size_t) p];
        const auto read = newer + ((double) buffer[(size_t) q] - newer) * frac;
        damped[k] = dampingLowPass[k].processSample (read);
    }

    // Householder reflection I - (2/3) 1 1^T: lossless apart from the loop gains, the
    // damping and the tanh; the send enters line 1 with the opposite sign.
    const auto mean = (2.0 / 3.0) * (damped[0] + damped[1] + damped[2]);
    constexpr std::array<double, numLines> sendSigns { 0.58, -0.58, 0.58 };
    for (size_t k = 0; k < numLines; ++k)
    {
        auto& position = writePositions[k];
        delayBuffers[k][(size_t) position] = (float) wdf::fastTanh (sendSigns[k] * dispersed + (damped[k] - mean) * feedbackGains[k]);
        if (++position == bufferLength)
            position = 0;
    }

    return returnHighPass.processSample (0.55 * (damped[0] - 0.85 * damped[1] + 0.75 * damped[2]));
}
} // namespace amp_dsp
