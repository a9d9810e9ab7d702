// The host bypass on its own: the dry signal delayed exactly by the latency it is given,
// across pieces of any size, a linear 15 ms fade on a toggle, and the processed signal left
// alone when not bypassed.

#include "dsp/chain/LatencyMatchedBypass.h"

#include <gtest/gtest.h>

#include <vector>

using amp_dsp::LatencyMatchedBypass;

namespace
{
constexpr double rate = 48000.0;

// The input at sample i: distinct on every sample and channel.
float inputAt (int channel, int i) { return (float) (i + 1) * (channel == 0 ? 1.0f : -1.0f) * 1.0e-4f; }

/** Runs `numSamples` through `bypass` in pieces of the sizes given, cycling; the
    "processed" signal is the input times -3. Returns both channels interleaved by index. */
std::vector<std::array<float, 2>> run (LatencyMatchedBypass& bypass, int numSamples, std::vector<int> pieces, int latency,
                                       const std::function<bool (int)>& bypassedAt)
{
    std::vector<std::array<float, 2>> out;
    juce::AudioBuffer<float> buffer (2, 4096);
    for (int start = 0, p = 0; start < numSamples; ++p)
    {
        const auto n = juce::jmin (pieces[(size_t) p % pieces.size()], numSamples - start);
        juce::dsp::AudioBlock<float> block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, inputAt (ch, start + i));
        bypass.captureDry (block);
        block.multiplyBy (-3.0f);
        bypass.mix (block, latency, bypassedAt (start));
        for (int i = 0; i < n; ++i)
            out.push_back ({ block.getSample (0, i), block.getSample (1, i) });
        start += n;
    }
    return out;
}
} // namespace

TEST (LatencyMatchedBypass, BypassedOutputIsTheInputDelayedExactlyAcrossPieces)
{
    const struct
    {
        int latency;
        std::vector<int> pieces;
    } cases[] = {
        { 0, { 512 } }, { 3, { 512 } }, { 64, { 512 } }, { 64, { 1, 7, 300, 512, 64 } }, { 100, { 64 } }, { 37, { 13 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("latency " + std::to_string (c.latency) + ", first piece " + std::to_string (c.pieces[0]));
        LatencyMatchedBypass bypass;
        bypass.prepare (rate, 100, 512, 2);
        const auto out = run (bypass, 3000, c.pieces, c.latency, [] (int) { return true; });
        for (int i = 0; i < 3000; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (out[(size_t) i][(size_t) ch], i < c.latency ? 0.0f : inputAt (ch, i - c.latency)) << "sample " << i;
    }
}

TEST (LatencyMatchedBypass, NotBypassedLeavesTheProcessedSignalAloneAndAToggleFadesLinearlyOver15ms)
{
    LatencyMatchedBypass bypass;
    bypass.prepare (rate, 100, 512, 2);
    const auto fade = (int) (0.015 * rate);
    const auto out = run (bypass, 4096, { 512 }, 10, [] (int start) { return start >= 1024; });

    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (out[(size_t) i][0], -3.0f * inputAt (0, i)) << "sample " << i;
    for (int i = 1024; i < 1024 + fade + 10; ++i)
    {
        const auto dry = juce::jmin (1.0f, (float) (i - 1023) / (float) fade);
        ASSERT_NEAR (out[(size_t) i][0], (1.0f - dry) * -3.0f * inputAt (0, i) + dry * inputAt (0, i - 10), 1e-5f) << "sample " << i;
    }
}

TEST (LatencyMatchedBypass, FirstPieceAfterAResetStartsAtItsTargetAndNonFiniteInputBecomesSilence)
{
    LatencyMatchedBypass bypass;
    bypass.prepare (rate, 100, 512, 1);
    juce::AudioBuffer<float> buffer (1, 64);
    juce::dsp::AudioBlock<float> block (buffer);

    block.fill (std::numeric_limits<float>::quiet_NaN());
    bypass.captureDry (block);
    block.fill (0.5f);
    bypass.mix (block, 0, true);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0f) << "fully bypassed from the first sample; sample " << i;

    bypass.reset();
    block.fill (0.25f);
    bypass.captureDry (block);
    bypass.mix (block, 0, false);
    EXPECT_EQ (buffer.getSample (0, 0), 0.25f) << "not bypassed at once after the reset";
}
