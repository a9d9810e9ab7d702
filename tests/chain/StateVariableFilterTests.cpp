// The post stage's inline state-variable filter beside JUCE's StateVariableTPTFilter, which it
// replaced for speed: it must give the very same bits, or the post filters would sound apart
// from what they did.

#include "dsp/chain/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Response = amp_dsp::StateVariableFilter::Response;

/** Noise with a few spikes, a stretch of near-silence (to reach the snap to zero), and one
    NaN and one infinity (to reach the snap's clearing of a broken state). */
std::vector<float> testSignal (size_t channel, size_t length)
{
    // A fixed seed makes failures repeatable. Adding the channel number gives each channel its own
    // noise, so state mixed up between channels would show.
    juce::Random random (1234 + (int) channel);
    std::vector<float> samples (length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = (random.nextFloat() * 2.0f - 1.0f) * (i % 997 == 0 ? 8.0f : 0.5f);
    // Overwrites the noise with 0, 1e-9 and 2e-9 in turn. For 20000 samples this covers 10000 to
    // 12999, long enough for the filter state to die down.
    for (size_t i = length / 2; i < length / 2 + 3000 && i < length; ++i)
        samples[i] = 1.0e-9f * (float) (i % 3);
    // Written last so that nothing overwrites them. At 20000 samples the NaN is at 6666 and the
    // infinity at 13333, on either side of the quiet stretch.
    samples[length / 3] = std::numeric_limits<float>::quiet_NaN();
    samples[2 * length / 3] = std::numeric_limits<float>::infinity();
    return samples;
}

// Comparing floats with == would call two equal NaNs different and treat 0.0 and -0.0 as the same.
// Copying the bytes avoids both, and memcpy does it without breaking the aliasing rules.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
} // namespace

// Runs both filters side by side for twelve combinations of rate, response and channel count. Each
// works in place on its own copy of one signal, with the same block borders and cutoffs, so the
// first differing bit points to the arithmetic or to the handling of state.
TEST (StateVariableFilter, GivesJuceStateVariableTptFilterBitForBit)
{
    constexpr size_t length = 20000;
    constexpr float resonance = 0.70710677f;

    for (const double rate : { 44100.0, 48000.0, 192000.0 })
        for (const auto response : { Response::highPass, Response::lowPass })
            for (const size_t channels : { (size_t) 1, (size_t) 2 })
            {
                juce::dsp::StateVariableTPTFilter<float> theirs;
                theirs.prepare ({ rate, 512, (juce::uint32) channels });
                theirs.setType (response == Response::highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                                               : juce::dsp::StateVariableTPTFilterType::lowpass);
                theirs.setResonance (resonance);
                amp_dsp::StateVariableFilter ours;
                ours.prepare (rate, channels);
                ours.setResponse (response);
                ours.setResonance (resonance);

                std::vector<std::vector<float>> a, b;
                for (size_t ch = 0; ch < channels; ++ch)
                {
                    a.push_back (testSignal (ch, length));
                    b.push_back (a.back());
                }

                // Uneven blocks, each with a new cutoff sweeping 20 Hz .. 0.45 of the rate and back.
                size_t start = 0;
                for (int block = 0; start < length; ++block)
                {
                    // The sizes run 1, 8, 15, 22, 29, 36, 6 and so on. As 7 and 37 share no
                    // factor, every size from 1 to 37 occurs, and the last block is trimmed to
                    // what is left.
                    const auto size = juce::jmin ((size_t) (1 + (block * 7) % 37), length - start);
                    const auto sweep = 0.5 + 0.5 * std::sin (0.05 * block);
                    // The sweep is even in octaves, not in hertz. At 48 kHz it starts halfway, at
                    // 20 * sqrt (1080), about 657 Hz.
                    const auto hz = (float) (20.0 * std::pow (0.45 * rate / 20.0, sweep));
                    theirs.setCutoffFrequency (hz);
                    ours.setCutoffFrequency (hz);

                    float* theirChannels[2] = {};
                    float* ourChannels[2] = {};
                    for (size_t ch = 0; ch < channels; ++ch)
                    {
                        theirChannels[ch] = a[ch].data() + start;
                        ourChannels[ch] = b[ch].data() + start;
                    }
                    juce::dsp::AudioBlock<float> theirBlock (theirChannels, channels, size);
                    theirs.process (juce::dsp::ProcessContextReplacing<float> (theirBlock));
                    // JUCE leaves this call to the user, whereas `ours` gets no matching call: its
                    // process() has to include the snap, once per block, for the bits to agree.
                    theirs.snapToZero();
                    ours.process (juce::dsp::AudioBlock<float> (ourChannels, channels, size));
                    start += size;
                }

                for (size_t ch = 0; ch < channels; ++ch)
                {
                    size_t differing = 0;
                    // Stops at the first mismatch, so `differing` equals `length` when there is
                    // none. The message below indexes with it, but is built only on failure, when
                    // it is still in range.
                    while (differing < length && bitsOf (a[ch][differing]) == bitsOf (b[ch][differing]))
                        ++differing;
                    EXPECT_EQ (differing, length) << "rate " << rate << ", "
                                                  << (response == Response::highPass ? "high" : "low") << "-pass, channel "
                                                  << ch << " of " << channels << ": JUCE " << a[ch][differing]
                                                  << ", ours " << b[ch][differing];
                }
            }
}
