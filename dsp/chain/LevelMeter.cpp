#include "dsp/chain/LevelMeter.h"

namespace amp_dsp
{
namespace
{
    constexpr double rmsWindowSeconds = 0.3;

    // Publishes the larger of the reading already waiting and this span's: a reader that
    // comes rarely still sees the loudest peak in between.
    void publishPeak (std::atomic<float>& published, float peak) noexcept
    {
        auto current = published.load (std::memory_order_relaxed);
        while (peak > current && ! published.compare_exchange_weak (current, peak, std::memory_order_relaxed))
        {
        }
    }
} // namespace

void LevelMeter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    meanSquare = {};
    for (auto& p : published)
    {
        p.peak.store (0.0f, std::memory_order_relaxed);
        p.meanSquare.store (0.0f, std::memory_order_relaxed);
    }
}

void LevelMeter::publish (const Span* spans, size_t numChannels, size_t numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, (size_t) maxChannels);
    if (numSamples == 0 || numChannels == 0)
        return;

    // The running mean square follows a one-pole average over the window; a span of n samples
    // moves it as n single steps would for a steady signal.
    const auto keep = (float) std::exp (-(double) numSamples / (rmsWindowSeconds * sampleRate));

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& c = spans[ch];
        auto& p = published[ch];
        const auto spanMeanSquare = c.sumOfSquares / (float) numSamples;
        meanSquare[ch] = std::isfinite (spanMeanSquare) ? keep * meanSquare[ch] + (1.0f - keep) * spanMeanSquare : 0.0f;

        publishPeak (p.peak, std::isfinite (c.peak) ? c.peak : 0.0f);
        p.meanSquare.store (meanSquare[ch], std::memory_order_relaxed);
        if (c.peak > 1.0f)
            p.clipped.store (true, std::memory_order_relaxed);
    }
    numChannelsSeen.store (numChannels, std::memory_order_relaxed);
}

void LevelMeter::measure (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) maxChannels);
    const auto numSamples = block.getNumSamples();
    std::array<Span, maxChannels> spans {};
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = block.getChannelPointer (ch);
        auto span = spans[ch]; // a local, which the loads from the block cannot alias
        for (size_t i = 0; i < numSamples; ++i)
            span.add (samples[i]);
        spans[ch] = span;
    }
    publish (spans.data(), numChannels, numSamples);
}

float LevelMeter::takePeak (size_t channel) noexcept
{
    return channel < maxChannels ? published[channel].peak.exchange (0.0f, std::memory_order_relaxed) : 0.0f;
}

float LevelMeter::getRms (size_t channel) const noexcept
{
    return channel < maxChannels ? std::sqrt (published[channel].meanSquare.load (std::memory_order_relaxed)) : 0.0f;
}

bool LevelMeter::hasClipped (size_t channel) const noexcept
{
    return channel < maxChannels && published[channel].clipped.load (std::memory_order_relaxed);
}

void LevelMeter::clearClip() noexcept
{
    for (auto& p : published)
        p.clipped.store (false, std::memory_order_relaxed);
}
} // namespace amp_dsp
