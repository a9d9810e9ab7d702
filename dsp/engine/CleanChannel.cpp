#include "dsp/engine/CleanChannel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/engine/CleanAmpLaws.h"
#include "dsp/engine/CleanCircuitValues.h"

namespace amp_dsp
{
namespace
{
double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
} // namespace

CleanChannel::CleanChannel()
{
    preampA.setParams (clean_circuit::preampA());
    preampB.setParams (clean_circuit::preampB());
    toneStack.setParams (clean_circuit::toneStack());
    powerStage.setParams (clean_circuit::powerStage());
    powerStage.setPresence (clean_circuit::powerStagePresence);
}

void CleanChannel::prepare (double sampleRate)
{
    preampA.prepare (sampleRate);
    toneStack.prepare (sampleRate);
    brightHighPass.prepare (sampleRate);
    brightHighPass.setCutoff (std::min (2200.0, 0.45 * sampleRate), 100000.0);
    preampB.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    powerStage.prepare (sampleRate);
    outputHighPass.prepare (sampleRate);
    outputHighPass.setCutoff (std::min (12.0, 0.45 * sampleRate), 100000.0);
}

void CleanChannel::reset() noexcept
{
    preampA.reset();
    toneStack.reset();
    brightHighPass.reset();
    preampB.reset();
    springReverb.reset();
    powerStage.reset();
    outputHighPass.reset();
}

void CleanChannel::setToneStackPositions (const CleanFrame& frame) noexcept
{
    toneStack.setPositions (std::clamp (frame.bass, 0.0, 1.0), 0.5, std::clamp (frame.treble, 0.0, 1.0));
}

double CleanChannel::runToneStack (double x, const CleanFrame& frame) noexcept
{
    setToneStackPositions (frame);
    return finiteOrZero (toneStack.processSample (x));
}

double CleanChannel::secondStageInput (double x, const CleanFrame& frame) noexcept
{
    const auto bright = brightHighPass.processSample (x);
    return x * frame.volumeGain + bright * frame.brightWeight;
}

void CleanChannel::runReverbAndTremolo (CleanChannel* channels, size_t numChannels, double* const* samples,
                                        const CleanFrame* frames, size_t numFrames) noexcept
{
    const auto tankRuns = [] (const CleanFrame& frame) { return frame.reverbMix > clean_laws::reverbFreezeMix; };

    // Two channels go through their tanks side by side, in one pass; others one at a time.
    const auto pairs = numChannels == 2;
    const size_t lanes = pairs ? 2 : 1;
    for (size_t ch = 0; ch < numChannels; ch += lanes)
    {
        constexpr size_t span = 32;
        for (size_t start = 0; start < numFrames; start += span)
        {
            const auto length = std::min (span, numFrames - start);
            std::array<std::array<double, span>, 2> wet {};

            // The tank runs on the frames above the freeze level and stands still on the rest.
            for (size_t n = 0; n < length;)
            {
                if (! tankRuns (frames[start + n]))
                {
                    ++n;
                    continue;
                }
                auto end = n;
                while (end < length && tankRuns (frames[start + end]))
                    ++end;

                for (size_t lane = 0; lane < lanes; ++lane)
                    std::copy (samples[ch + lane] + start + n, samples[ch + lane] + start + end, wet[lane].begin() + (long) n);

                if (pairs)
                    SpringReverb::processPair (channels[0].springReverb, channels[1].springReverb, wet[0].data() + n,
                                               wet[1].data() + n, end - n);
                else
                    channels[ch].springReverb.process (wet[0].data() + n, end - n);
                n = end;
            }

            for (size_t lane = 0; lane < lanes; ++lane)
                for (size_t i = 0; i < length; ++i)
                {
                    const auto& frame = frames[start + i];
                    auto& x = samples[ch + lane][start + i];
                    x = finiteOrZero ((wet[lane][i] * frame.reverbMix + x) * frame.tremoloLevel);
                }
        }
    }
}

double CleanChannel::runPowerStage (double x) noexcept
{
    return outputHighPass.processSample (powerStage.processSample (x));
}

void CleanChannel::runFirstStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                  size_t numFrames) noexcept
{
    constexpr double fullHeadroom = 1.0;
    if (numChannels == 2)
        wdf::WdfTriodeStage::processPair (channels[0].preampA, channels[1].preampA, samples[0], samples[1], numFrames,
                                          &fullHeadroom, 0);
    else
        for (size_t ch = 0; ch < numChannels; ++ch)
            channels[ch].preampA.process (samples[ch], numFrames, &fullHeadroom, 0);

    for (size_t ch = 0; ch < numChannels; ++ch)
        for (size_t n = 0; n < numFrames; ++n)
            samples[ch][n] = finiteOrZero (samples[ch][n]);
}

void CleanChannel::runSecondStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                   const CleanFrame* frames, size_t numFrames) noexcept
{
    for (size_t n = 0; n < numFrames; ++n)
        for (size_t ch = 0; ch < numChannels; ++ch)
            samples[ch][n] = channels[ch].secondStageInput (samples[ch][n], frames[n]);

    // The stage takes its headrooms in an array of their own.
    constexpr size_t span = 32;
    std::array<double, span> headrooms;
    for (size_t start = 0; start < numFrames; start += span)
    {
        const auto length = std::min (span, numFrames - start);
        for (size_t n = 0; n < length; ++n)
            headrooms[n] = frames[start + n].tremoloHeadroom;
        if (numChannels == 2)
            wdf::WdfTriodeStage::processPair (channels[0].preampB, channels[1].preampB, samples[0] + start,
                                              samples[1] + start, length, headrooms.data(), 1);
        else
            for (size_t ch = 0; ch < numChannels; ++ch)
                channels[ch].preampB.process (samples[ch] + start, length, headrooms.data(), 1);
    }
}

void CleanChannel::processChunk (CleanChannel* channels, size_t numChannels, double* const* samples,
                                 const CleanFrame* frames, size_t numFrames) noexcept
{
    const auto eachSample = [&] (auto&& stage)
    {
        for (size_t n = 0; n < numFrames; ++n)
            for (size_t ch = 0; ch < numChannels; ++ch)
                samples[ch][n] = stage (channels[ch], samples[ch][n], frames[n]);
    };
    // A stereo pair runs each stage for both channels at once (each channel's result unchanged).
    const auto stereo = numChannels == 2;

    runFirstStage (channels, numChannels, samples, numFrames);

    // The tone stack takes its pot positions after the first stage; that stage does not read them.
    if (stereo)
        for (size_t n = 0; n < numFrames; ++n)
        {
            auto& a = channels[0];
            auto& b = channels[1];
            a.setToneStackPositions (frames[n]);
            b.setToneStackPositions (frames[n]);
            wdf::WdfPassiveToneStack::processPair (a.toneStack, b.toneStack, samples[0][n], samples[1][n]);
            samples[0][n] = finiteOrZero (samples[0][n]);
            samples[1][n] = finiteOrZero (samples[1][n]);
        }
    else
        eachSample ([] (CleanChannel& c, double x, const CleanFrame& f) { return c.runToneStack (x, f); });

    runSecondStage (channels, numChannels, samples, frames, numFrames);

    runReverbAndTremolo (channels, numChannels, samples, frames, numFrames);

    if (stereo)
    {
        wdf::WdfPowerStage::processPair (channels[0].powerStage, channels[1].powerStage, samples[0], samples[1],
                                         numFrames);
        eachSample ([] (CleanChannel& c, double x, const CleanFrame&) { return c.outputHighPass.processSample (x); });
    }
    else
    {
        eachSample ([] (CleanChannel& c, double x, const CleanFrame&) { return c.runPowerStage (x); });
    }
}
} // namespace amp_dsp
