// The channel's schedule: a stereo pair run side by side in two lanes must be each channel
// run alone, bit for bit, whether the pair's power stages can share lanes (the same circuit
// at the same rate) or not, over blocks that end inside a chunk, with the knobs moving.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanChannel.h"

namespace
{
using amp_dsp::CleanChannel;
using amp_dsp::CleanFrame;

/** Frames that move every knob and the tremolo: the reverb crosses its freeze level, the
    headroom changes from frame to frame. The same frames for every run from the start. */
struct MovingFrames final : CleanChannel::FrameSource
{
    size_t next = 0;

    void nextFrames (CleanFrame* frames, size_t numFrames) noexcept override
    {
        for (size_t n = 0; n < numFrames; ++n, ++next)
        {
            const auto t = (double) next;
            const auto cell = 0.5 + 0.5 * std::sin (0.003 * t);
            frames[n] = { 0.5 + 0.4 * std::sin (0.0011 * t), 0.6 + 0.3 * std::cos (0.0007 * t), 1.5 + std::sin (0.0005 * t),
                          0.1, (next / 700) % 2 == 0 ? 0.3 : 0.0, 1.0 - 0.6 * cell, 1.0 - 0.1 * cell };
        }
    }
};

std::vector<float> run (std::vector<CleanChannel>& channels, std::vector<std::vector<float>> signals, size_t channel)
{
    MovingFrames frames;
    std::vector<float*> pointers (signals.size());
    for (size_t start = 0, block = 1; start < signals[0].size(); start += block, block = block % 97 + 13)
    {
        const auto length = std::min (block, signals[0].size() - start);
        for (size_t i = 0; i < signals.size(); ++i)
            pointers[i] = signals[i].data() + start;
        CleanChannel::process (channels.data(), signals.size(), pointers.data(), length, frames);
    }
    return signals[channel];
}
} // namespace

TEST (CleanChannel, AStereoPairIsEachChannelRunAloneBitForBit)
{
    struct Case
    {
        const char* name;
        double leftRate, rightRate;
    };
    const Case cases[] = { { "one rate: the power stages share lanes", 96000.0, 96000.0 },
                           { "two rates: each power stage alone", 96000.0, 192000.0 } };
    const auto plucks = engine_test::plucks (96000.0, 6000, 110.0, 1.5);
    const std::vector<float> left (plucks.begin(), plucks.end());
    std::vector<float> right (left.size());
    for (size_t n = 0; n < left.size(); ++n)
        right[n] = -0.7f * left[(n * 7) % left.size()];

    for (const auto& c : cases)
    {
        std::vector<CleanChannel> pair (2), leftAlone (1), rightAlone (1);
        pair[0].prepare (c.leftRate);
        leftAlone[0].prepare (c.leftRate);
        pair[1].prepare (c.rightRate);
        rightAlone[0].prepare (c.rightRate);

        const auto expectedLeft = run (leftAlone, { left }, 0);
        const auto expectedRight = run (rightAlone, { right }, 0);
        const auto pairLeft = run (pair, { left, right }, 0);
        pair[0].prepare (c.leftRate);
        pair[1].prepare (c.rightRate);
        const auto pairRight = run (pair, { left, right }, 1);
        for (size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_EQ (pairLeft[n], expectedLeft[n]) << c.name << ", left, sample " << n;
            ASSERT_EQ (pairRight[n], expectedRight[n]) << c.name << ", right, sample " << n;
        }
    }
}
