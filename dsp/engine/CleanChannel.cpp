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

/** Runs one high-pass per channel over numFrames samples, the channels in one loop and
    each filter's wave in a local: the channels' recursions overlap, and none waits on a
    store and a reload. step (ch, n, wave) takes frame n of channel ch through its filter. */
template <typename FilterOf, typename Step>
void runHighPasses (size_t numChannels, size_t numFrames, FilterOf&& filterOf, Step&& step) noexcept
{
    if (numChannels == 2)
    {
        auto first = filterOf (0).wave();
        auto second = filterOf (1).wave();
        for (size_t n = 0; n < numFrames; ++n)
        {
            step (0, n, first);
            step (1, n, second);
        }
        filterOf (0).wave() = first;
        filterOf (1).wave() = second;
    }
    else if (numChannels == 1)
    {
        auto only = filterOf (0).wave();
        for (size_t n = 0; n < numFrames; ++n)
            step (0, n, only);
        filterOf (0).wave() = only;
    }
}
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
    brightHighPass.setCutoff (std::min (clean_circuit::brightHighPassHz, 0.45 * sampleRate),
                              clean_circuit::highPassResistanceOhm);
    preampB.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    powerStage.prepare (sampleRate);
    outputHighPass.prepare (sampleRate);
    outputHighPass.setCutoff (std::min (clean_circuit::outputHighPassHz, 0.45 * sampleRate),
                              clean_circuit::highPassResistanceOhm);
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
            std::array<std::array<double, span>, 2> wet;

            // The tank runs on the frames above the freeze level and stands still on the rest.
            for (size_t n = 0; n < length;)
            {
                if (! tankRuns (frames[start + n]))
                {
                    for (size_t lane = 0; lane < lanes; ++lane)
                        wet[lane][n] = 0.0;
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

void CleanChannel::runRecursions (CleanChannel* channels, size_t numChannels, double* const* first,
                                  size_t firstLength, double* const* second, size_t secondLength,
                                  double* const* power, size_t powerLength) noexcept
{
    using wdf::WdfPowerStage;
    using wdf::WdfTriodeStage;
    if (numChannels == 2)
    {
        auto& l = channels[0];
        auto& r = channels[1];
        if (! WdfPowerStage::canRunAsPair (l.powerStage, r.powerStage))
        {
            WdfTriodeStage::runGridNetworks (l.preampA, r.preampA, first[0], first[1], firstLength);
            WdfTriodeStage::runGridNetworks (l.preampB, r.preampB, second[0], second[1], secondLength);
            WdfPowerStage::processPair (l.powerStage, r.powerStage, power[0], power[1], powerLength);
            return;
        }
        WdfTriodeStage::GridLanes firstGrids (l.preampA, r.preampA);
        WdfTriodeStage::GridLanes secondGrids (l.preampB, r.preampB);
        WdfPowerStage::Run<math::Lanes2> powerStages (l.powerStage, r.powerStage);
        const auto longest = std::max ({ firstLength, secondLength, powerLength });
        for (size_t n = 0; n < longest; ++n)
        {
            if (n < firstLength)
                firstGrids.step (first[0][n], first[1][n]);
            if (n < secondLength)
                secondGrids.step (second[0][n], second[1][n]);
            if (n < powerLength)
            {
                const auto y = powerStages.step (math::lanes2 (power[0][n], power[1][n]));
                power[0][n] = y[0];
                power[1][n] = y[1];
            }
        }
    }
    else if (numChannels == 1)
    {
        // The two grids side by side in two lanes as far as both chunks go, then each alone.
        auto& c = channels[0];
        const auto together = std::min (firstLength, secondLength);
        {
            WdfTriodeStage::GridLanes grids (c.preampA, c.preampB);
            WdfPowerStage::Run<double> powerStage (c.powerStage);
            const auto longest = std::max (together, powerLength);
            for (size_t n = 0; n < longest; ++n)
            {
                if (n < together)
                    grids.step (first[0][n], second[0][n]);
                if (n < powerLength)
                    power[0][n] = powerStage.step (power[0][n]);
            }
        }
        c.preampA.runGridNetwork (first[0] + together, firstLength - together);
        c.preampB.runGridNetwork (second[0] + together, secondLength - together);
    }
}

void CleanChannel::finishFirstStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                     const CleanFrame* frames, size_t numFrames) noexcept
{
    constexpr double fullHeadroom = 1.0;
    if (numChannels == 2)
        wdf::WdfTriodeStage::runPlates (channels[0].preampA, channels[1].preampA, samples[0], samples[1], numFrames,
                                        &fullHeadroom, 0);
    else if (numChannels == 1)
        channels[0].preampA.runPlates (samples[0], numFrames, &fullHeadroom, 0);

    // The tone stack takes its pot positions after the first stage; that stage does not read them.
    std::array<wdf::WdfPassiveToneStack::Positions, chunkLength> positions;
    for (size_t n = 0; n < numFrames; ++n)
        positions[n] = { std::clamp (frames[n].bass, 0.0, 1.0), 0.5, std::clamp (frames[n].treble, 0.0, 1.0) };
    for (size_t ch = 0; ch < numChannels; ++ch)
        for (size_t n = 0; n < numFrames; ++n)
            samples[ch][n] = finiteOrZero (samples[ch][n]);

    if (numChannels == 2)
        wdf::WdfPassiveToneStack::processPair (channels[0].toneStack, channels[1].toneStack, samples[0], samples[1],
                                               numFrames, positions.data(), positions.data());
    else if (numChannels == 1)
        channels[0].toneStack.process (samples[0], numFrames, positions.data());

    // The second stage's input: the volume and the bright path.
    runHighPasses (numChannels, numFrames, [channels] (size_t ch) -> auto& { return channels[ch].brightHighPass; },
                   [channels, samples, frames] (size_t ch, size_t n, double& wave)
                   {
                       const auto x = finiteOrZero (samples[ch][n]);
                       const auto bright = channels[ch].brightHighPass.processWith (x, wave);
                       samples[ch][n] = x * frames[n].volumeGain + bright * frames[n].brightWeight;
                   });
}

void CleanChannel::finishSecondStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                      const CleanFrame* frames, size_t numFrames) noexcept
{
    std::array<double, chunkLength> headrooms;
    for (size_t n = 0; n < numFrames; ++n)
        headrooms[n] = frames[n].tremoloHeadroom;
    if (numChannels == 2)
        wdf::WdfTriodeStage::runPlates (channels[0].preampB, channels[1].preampB, samples[0], samples[1], numFrames,
                                        headrooms.data(), 1);
    else if (numChannels == 1)
        channels[0].preampB.runPlates (samples[0], numFrames, headrooms.data(), 1);

    runReverbAndTremolo (channels, numChannels, samples, frames, numFrames);

}

void CleanChannel::process (CleanChannel* channels, size_t numChannels, float* const* samples, size_t numFrames,
                            FrameSource& frameSource) noexcept
{
    numChannels = std::min<size_t> (numChannels, 2);
    constexpr size_t inFlight = 3;
    std::array<std::array<std::array<double, chunkLength>, 2>, inFlight> chunks;
    std::array<std::array<CleanFrame, chunkLength>, inFlight> chunkFrames;

    const auto numChunks = (numFrames + chunkLength - 1) / chunkLength;
    const auto lengthOf = [&] (size_t chunk) { return std::min (chunkLength, numFrames - chunk * chunkLength); };
    const auto pointers = [] (std::array<std::array<double, chunkLength>, 2>& chunk)
    { return std::array<double*, 2> { chunk[0].data(), chunk[1].data() }; };

    // Step s: the first stage takes chunk s; the second stage, the spring tank and the
    // tremolo chunk s - 1; the power stage and the output high-pass chunk s - 2.
    for (size_t s = 0; s < numChunks + 2; ++s)
    {
        const auto hasFirst = s < numChunks;
        const auto hasSecond = s >= 1 && s <= numChunks;
        const auto hasPower = s >= 2;
        const auto first = pointers (chunks[s % inFlight]);
        const auto second = pointers (chunks[(s + 2) % inFlight]);
        const auto power = pointers (chunks[(s + 1) % inFlight]);
        const auto firstLength = hasFirst ? lengthOf (s) : 0;
        const auto secondLength = hasSecond ? lengthOf (s - 1) : 0;
        const auto powerLength = hasPower ? lengthOf (s - 2) : 0;

        if (hasFirst)
        {
            frameSource.nextFrames (chunkFrames[s % inFlight].data(), firstLength);
            for (size_t ch = 0; ch < numChannels; ++ch)
                for (size_t n = 0; n < firstLength; ++n)
                    first[ch][n] = (double) samples[ch][s * chunkLength + n];
        }

        runRecursions (channels, numChannels, first.data(), firstLength, second.data(), secondLength, power.data(),
                       powerLength);

        if (hasFirst)
            finishFirstStage (channels, numChannels, first.data(), chunkFrames[s % inFlight].data(), firstLength);
        if (hasSecond)
            finishSecondStage (channels, numChannels, second.data(), chunkFrames[(s - 1) % inFlight].data(),
                               secondLength);
        if (hasPower)
            runHighPasses (numChannels, powerLength, [channels] (size_t ch) -> auto& { return channels[ch].outputHighPass; },
                           [&] (size_t ch, size_t n, double& wave)
                           {
                               samples[ch][(s - 2) * chunkLength + n] =
                                   (float) channels[ch].outputHighPass.processWith (power[ch][n], wave);
                           });
    }
}
} // namespace amp_dsp
