// The level through an engine crossfade on a guitar DI: the same guitar through two stock
// cabinets (or twice through one, as a restore does) gives strongly correlated signals, so
// the fade must hold the level both ends have rather than add their powers.
#include "DemoRiff.h"
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
constexpr int fadeLength = 960;     // the loader's 20 ms at 48 kHz
constexpr int levelWindow = fadeLength;   // the level a listener hears over the fade
constexpr int levelStep = 120;    // 2.5 ms: short enough to see the middle of a fade
constexpr int hostBlock = 480;
constexpr int numStockCabinets = 3;

juce::AudioBuffer<float> guitarDI (double seconds)
{
    const auto riff = velmora_render::makeDemoRiff (48000.0);
    const auto length = juce::jmin (riff.getNumSamples(), (int) (seconds * 48000.0));
    juce::AudioBuffer<float> di (2, length);
    for (int ch = 0; ch < 2; ++ch)
        di.copyFrom (ch, 0, riff, 0, 0, length);
    return di;
}

juce::AudioBuffer<float> throughCabinet (const juce::AudioBuffer<float>& di, int stockIndex)
{
    LoaderHarness h;
    h.loader.requestStockIR (Slot::A, stockIndex);
    h.loader.requestStockIR (Slot::B, stockIndex);
    h.loader.setBlend (0.0f);
    h.prepare();
    h.settle();
    return h.run (di, hostBlock);
}

double rms (const juce::AudioBuffer<float>& b, int start, int length)
{
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return std::sqrt (sum / (length * b.getNumChannels()));
}

double correlation (const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& y, int start, int length)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const double a = x.getSample (0, i), b = y.getSample (0, i);   // the channels are alike
        xy += a * b;
        xx += a * a;
        yy += b * b;
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 1.0;
}

struct Fade
{
    int start, from, to;
};
} // namespace

TEST (CabinetCrossfadeLevel, EveryFadeBetweenStockCabinetsOnAGuitarStaysWithinHalfADecibelOfItsEnds)
{
    const auto di = guitarDI (6.0);
    std::vector<juce::AudioBuffer<float>> ends;
    for (int c = 0; c < numStockCabinets; ++c)
        ends.push_back (throughCabinet (di, c));

    // What the fade law rests on: over 20 ms the cabinets' outputs correlate by 0.5 or more
    // (and a cabinet with itself by 1), never by as little as a pair of unrelated signals.
    for (int p = 0; p < numStockCabinets; ++p)
        for (int q = p + 1; q < numStockCabinets; ++q)
            for (int s = 0; s + fadeLength <= di.getNumSamples(); s += fadeLength)
            {
                if (rms (ends[(size_t) p], s, fadeLength) > 1e-3)
                {
                    ASSERT_GT (correlation (ends[(size_t) p], ends[(size_t) q], s, fadeLength), 0.45)
                        << "cabinets " << p << " and " << q << " at sample " << s;
                }
            }

    // One loader switches slot A from cabinet to cabinet every 100 ms, through every ordered
    // pair and from each cabinet to itself; B plays too, but the blend leaves it silent.
    LoaderHarness h;
    h.loader.requestStockIR (Slot::A, 0);
    h.loader.requestStockIR (Slot::B, 0);
    h.loader.setBlend (0.0f);
    h.prepare();
    h.settle();

    auto out = di;
    juce::dsp::AudioBlock<float> whole (out);
    std::vector<Fade> fades;
    int current = 0;
    for (int start = 0; start < out.getNumSamples(); start += hostBlock)
    {
        if (start > 0 && start % 4800 == 0 && start + fadeLength <= out.getNumSamples())
        {
            const auto next = (int) ((current + 1 + (int) fades.size() / numStockCabinets) % numStockCabinets);
            h.loader.requestStockIR (Slot::A, next);
            h.settle();
            fades.push_back ({ start, current, next });
            current = next;
        }
        h.loader.process (whole.getSubBlock ((size_t) start, (size_t) juce::jmin (hostBlock, out.getNumSamples() - start)));
    }

    for (const auto& fade : fades)
        for (int w = fade.start - levelWindow / 2; w <= fade.start + fadeLength - levelWindow / 2; w += levelStep)
        {
            const auto a = rms (ends[(size_t) fade.from], w, levelWindow), b = rms (ends[(size_t) fade.to], w, levelWindow);
            if (juce::jmax (a, b) < 1e-3)   // -60 dBFS: nothing to hear
                continue;
            const auto level = juce::Decibels::gainToDecibels (rms (out, w, levelWindow));
            const auto low = juce::Decibels::gainToDecibels (juce::jmin (a, b)), high = juce::Decibels::gainToDecibels (juce::jmax (a, b));
            const auto outside = level > high ? level - high : (level < low ? low - level : 0.0);
            EXPECT_LE (outside, 0.5) << "cabinet " << fade.from << " to " << fade.to << " at sample " << fade.start
                                     << ", " << (w - fade.start) << " samples in: " << level << " dB against " << low << " to " << high;
        }
}
