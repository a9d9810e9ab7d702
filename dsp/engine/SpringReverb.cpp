#include "dsp/engine/SpringReverb.h"
#include "dsp/UsableSampleRate.h"

#include "dsp/math/FastTanh.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/MathConstants.h"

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

// The tank's voicing, fitted by ear against a spring unit: the send band (a spring's
// transducer passes little below 220 Hz or above 3.6 kHz), the send's drive into its
// saturation and its level after, the lines' damping corners (3100 Hz, 250 Hz lower for
// each longer line), and the return's taps of the three lines and its level.
constexpr double sendHighPassHz = 220.0;
constexpr double sendLowPassHz = 3600.0;
constexpr double sendDrive = 1.15;
constexpr double sendLevel = 0.85;
constexpr double dampingCornerHz = 3100.0;
constexpr double dampingCornerStepHz = 250.0;
constexpr double secondLineReturn = 0.85; // taken with the opposite sign
constexpr double thirdLineReturn = 0.75;
constexpr double returnLevel = 0.55;
constexpr double returnHighPassHz = 45.0;
// The all-passes' corners stay below this share of the rate, where the bilinear map holds.
constexpr double highestAllpassCornerShare = 0.42;
using math::pi;

using math::Lanes2;

/** shape (a tanh law) of a run in place. A scalar run goes two samples at a time through
    the packed form, so its divisions share one instruction. */
template <typename Shape>
void shapeInPlace (double* values, size_t length, Shape&& shape) noexcept
{
    math::applyTwoAtATime (values, length, shape);
}

template <typename Shape>
void shapeInPlace (Lanes2* values, size_t length, Shape&& shape) noexcept
{
    for (size_t n = 0; n < length; ++n)
        values[n] = shape (values[n]);
}

const auto lineSaturation = [] (auto x) { return math::fastTanh (x); };
const auto sendSaturation = [] (auto x) { return sendLevel * math::fastTanh (sendDrive * x); };
} // namespace

/** The delay lines of one tank, or of two in lane 0 and lane 1 of a pair run. */
template <size_t numTanks>
struct SpringReverb::Lines
{
    const std::array<SpringReverb*, numTanks>& tanks;

    static double* lane (double* values, size_t index) noexcept { return values + index; }
    static const double* lane (const double* values, size_t index) noexcept { return values + index; }
    static double* lane (Lanes2* pairs, size_t index) noexcept { return reinterpret_cast<double*> (pairs) + index; }
    static const double* lane (const Lanes2* pairs, size_t index) noexcept
    {
        return reinterpret_cast<const double*> (pairs) + index;
    }

    template <typename Sample>
    void read (size_t line, size_t length, Sample* outputs) const noexcept
    {
        for (size_t i = 0; i < numTanks; ++i)
            tanks[i]->readLine (line, length, lane (outputs, i), numTanks);
    }
    template <typename Sample>
    void write (size_t line, size_t length, const Sample* values) noexcept
    {
        for (size_t i = 0; i < numTanks; ++i)
            tanks[i]->writeLine (line, length, lane (values, i), numTanks);
    }
    void advance (int samples) noexcept
    {
        for (auto* tank : tanks)
            tank->advanceLines (samples);
    }
};

SpringReverb::SpringReverb()
{
    for (auto& buffer : delayBuffers)
        buffer.assign ((size_t) bufferLength, 0.0f);
}

void SpringReverb::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    growLinesFor (sampleRate);

    inputHighPass.prepare (sampleRate);
    inputHighPass.setCutoff (sendHighPassHz, 100000.0);
    inputLowPass.prepare (sampleRate);
    inputLowPass.setCutoff (sendLowPassHz, 10000.0);
    returnHighPass.prepare (sampleRate);
    returnHighPass.setCutoff (returnHighPassHz, 100000.0);

    for (size_t k = 0; k < numLines; ++k)
    {
        delaySamples[k] = std::clamp (lineDelaySeconds[k] * sampleRate, 8.0, (double) bufferLength - 4.0);
        wholeDelays[k] = (int) delaySamples[k];
        fractionalDelays[k] = delaySamples[k] - (double) wholeDelays[k];
        feedbackGains[k] = std::pow (10.0, -3.0 * lineDelaySeconds[k] / decaySeconds);
        dampingLowPass[k].prepare (sampleRate);
        dampingLowPass[k].setCutoff (dampingCornerHz - dampingCornerStepHz * (double) k, 10000.0);
    }

    for (size_t i = 0; i < numAllpasses; ++i)
    {
        const auto t = std::tan (pi * std::min (allpassCornersHz[i], highestAllpassCornerShare * sampleRate) / sampleRate);
        allpassCoeffs[i] = (t - 1.0) / (t + 1.0);
    }

    reset();
}

void SpringReverb::growLinesFor (double rate)
{
    // Room for the longest line's whole delay, the sample before it and a margin.
    const auto longest = *std::max_element (lineDelaySeconds.begin(), lineDelaySeconds.end());
    const auto needed = (int) std::ceil (longest * rate) + 4;
    if (needed <= bufferLength)
        return;

    bufferLength = needed;
    for (auto& buffer : delayBuffers)
        buffer.assign ((size_t) bufferLength, 0.0f);
}

void SpringReverb::reset() noexcept
{
    for (auto& buffer : delayBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePositions.fill (0);
    state = {};
}

void SpringReverb::readLine (size_t line, size_t length, double* outputs, size_t stride) const noexcept
{
    // A span never reaches past the whole delay, so its newest read stays behind the write
    // position: the positions wrap at most once, and most spans need no wrapping at all.
    auto start = writePositions[line] - wholeDelays[line];
    if (start < 0)
        start += bufferLength;
    const auto* buffer = delayBuffers[line].data();
    const auto fraction = fractionalDelays[line];
    const auto interpolate = [fraction] (float newer, float older)
    { return (double) newer + ((double) older - (double) newer) * fraction; };

    if (start >= 1 && (size_t) start + length <= (size_t) bufferLength)
    {
        const auto* newer = buffer + start;
        const auto* older = newer - 1;
        for (size_t n = 0; n < length; ++n)
            outputs[n * stride] = interpolate (newer[n], older[n]);
        return;
    }

    for (size_t n = 0; n < length; ++n)
    {
        auto p = start + (int) n;
        if (p >= bufferLength)
            p -= bufferLength;
        const auto q = p == 0 ? bufferLength - 1 : p - 1;
        outputs[n * stride] = interpolate (buffer[(size_t) p], buffer[(size_t) q]);
    }
}

void SpringReverb::writeLine (size_t line, size_t length, const double* values, size_t stride) noexcept
{
    auto* buffer = delayBuffers[line].data();
    const auto start = (size_t) writePositions[line];
    const auto beforeEnd = std::min (length, (size_t) bufferLength - start);
    for (size_t n = 0; n < beforeEnd; ++n)
        buffer[start + n] = (float) values[n * stride];
    for (size_t n = beforeEnd; n < length; ++n)
        buffer[n - beforeEnd] = (float) values[n * stride];
}

void SpringReverb::advanceLines (int samples) noexcept
{
    for (auto& position : writePositions)
    {
        position += samples;
        if (position >= bufferLength)
            position -= bufferLength;
    }
}

size_t SpringReverb::spanLimit() const noexcept
{
    // A tank never prepared has lines of no length: it runs sample by sample.
    const auto shortestLine = (size_t) std::max (1, *std::min_element (wholeDelays.begin(), wholeDelays.end()));
    return std::min (maxSpan, shortestLine);
}

template <typename Sample, typename Tanks>
void SpringReverb::runSpan (Sample* samples, size_t length, TankState<Sample>& s, Tanks& tanks) const noexcept
{
    // Each pass holds the state it steps in locals: the samples are of the state's own
    // type, so through the state itself every step would wait on a store and a reload.
    // The send's filters and the lines' damping and return do not depend on one another
    // within a span, so they share one loop and their recursions overlap; the mixing of
    // the send into the lines, which has no recursion, is a pass of its own.
    std::array<std::array<Sample, maxSpan>, numLines> lines;
    for (size_t k = 0; k < numLines; ++k)
        tanks.read (k, length, lines[k].data());

    std::array<Sample, maxSpan> dispersed;
    {
        auto highPass = s.inputHighPass;
        auto lowPass = s.inputLowPass;
        auto damping = s.damping;
        auto returnWave = s.returnHighPass;
        for (size_t n = 0; n < length; ++n)
        {
            dispersed[n] = inputLowPass.processWith (inputHighPass.processWith (samples[n], highPass), lowPass);

            std::array<Sample, numLines> damped {};
            for (size_t k = 0; k < numLines; ++k)
                lines[k][n] = damped[k] = dampingLowPass[k].processWith (lines[k][n], damping[k]);
            samples[n] = returnHighPass.processWith (returnLevel * (damped[0] - secondLineReturn * damped[1] + thirdLineReturn * damped[2]),
                                                     returnWave);
        }
        s.inputHighPass = highPass;
        s.inputLowPass = lowPass;
        s.damping = damping;
        s.returnHighPass = returnWave;
    }
    shapeInPlace (dispersed.data(), length, sendSaturation);

    {
        auto inputs = s.allpassInputs;
        auto outputs = s.allpassOutputs;
        for (size_t n = 0; n < length; ++n)
        {
            auto d = dispersed[n];
            for (size_t i = 0; i < numAllpasses; ++i)
            {
                const auto y = allpassCoeffs[i] * d + inputs[i] - allpassCoeffs[i] * outputs[i];
                inputs[i] = d;
                outputs[i] = y;
                d = y;
            }
            dispersed[n] = d;
        }
        s.allpassInputs = inputs;
        s.allpassOutputs = outputs;
    }

    // Householder reflection I - (2/3) 1 1^T: lossless apart from the loop gains, the
    // damping and the tanh; the send enters line 1 with the opposite sign.
    constexpr std::array<double, numLines> sendSigns { 0.58, -0.58, 0.58 };
    for (size_t n = 0; n < length; ++n)
    {
        const auto mean = (2.0 / 3.0) * (lines[0][n] + lines[1][n] + lines[2][n]);
        for (size_t k = 0; k < numLines; ++k)
            lines[k][n] = sendSigns[k] * dispersed[n] + (lines[k][n] - mean) * feedbackGains[k];
    }

    for (size_t k = 0; k < numLines; ++k)
    {
        shapeInPlace (lines[k].data(), length, lineSaturation);
        tanks.write (k, length, lines[k].data());
    }
    tanks.advance ((int) length);
}

double SpringReverb::processSample (double x) noexcept
{
    run<1> ({ this }, { &x }, 1);
    return x;
}

template <size_t numTanks>
void SpringReverb::run (const std::array<SpringReverb*, numTanks>& tanks, const std::array<double*, numTanks>& samples,
                        size_t numSamples) noexcept
{
    if constexpr (numTanks == 2)
        if (tanks[0]->sampleRate != tanks[1]->sampleRate)
        {
            for (size_t i = 0; i < numTanks; ++i)
                run<1> ({ tanks[i] }, { samples[i] }, numSamples);
            return;
        }

    // The states (side by side, for two) in a local for the run, and back afterwards.
    using Sample = math::SampleOf<numTanks>;
    TankState<Sample> state;
    if constexpr (numTanks == 1)
        state = tanks[0]->state;
    else
        state = math::joinedLanes<TankState<Sample>> (tanks[0]->state, tanks[1]->state);

    Lines<numTanks> lines { tanks };
    const auto& tank = *tanks[0];
    const auto span = tank.spanLimit();
    std::array<Sample, maxSpan> both;
    for (size_t start = 0; start < numSamples; start += span)
    {
        const auto length = std::min (span, numSamples - start);
        if constexpr (numTanks == 1)
            tank.runSpan (samples[0] + start, length, state, lines);
        else
        {
            for (size_t n = 0; n < length; ++n)
                both[n] = math::lanes2 (samples[0][start + n], samples[1][start + n]);
            tank.runSpan (both.data(), length, state, lines);
            for (size_t n = 0; n < length; ++n)
                math::splitLanes (both[n], samples[0][start + n], samples[1][start + n]);
        }
    }

    if constexpr (numTanks == 1)
        tanks[0]->state = state;
    else
        math::splitLanes (state, tanks[0]->state, tanks[1]->state);
}

template void SpringReverb::run<1> (const std::array<SpringReverb*, 1>&, const std::array<double*, 1>&, size_t) noexcept;
template void SpringReverb::run<2> (const std::array<SpringReverb*, 2>&, const std::array<double*, 2>&, size_t) noexcept;
} // namespace amp_dsp
