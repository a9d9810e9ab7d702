// The engine frame: knob ramps, channel handling, guards and the freeze of the reverb,
// through the engine's own interface.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanAmpEngine.h"

namespace
{
using amp_dsp::CleanAmpEngine;

// Drives one engine through prepare, knob changes and block-wise processing, then compares whole
// output buffers or reads back knob and sag values. Tests that compare two runs prepare the engine
// again before the second, so both start from the same state and can be held to exact equality.
// Knob targets set earlier in a test stay in force until they are set again.
struct EngineFixture : testing::Test
{
    CleanAmpEngine engine;

    void prepare (double rate, int channels = 2) { engine.prepare ({ rate, 512, (juce::uint32) channels }); }

    // Runs `channels` copies of the signal (each scaled a little differently) through the engine.
    std::vector<std::vector<float>> run (const std::vector<float>& signal, size_t channels = 2, size_t block = 256)
    {
        std::vector<std::vector<float>> data;
        for (size_t c = 0; c < channels; ++c)
        {
            // Channel 0 keeps the signal, channel 1 gets 0.8 of it and channel 2 gets 0.6, so a
            // mix-up between channels shows in the output.
            data.push_back (signal);
            for (auto& v : data.back())
                v *= 1.0f - 0.2f * (float) c;
        }
        // The last block may be shorter: 9600 samples make 37 blocks of 256 and one of 128. Blocks
        // should stay within the 512 samples announced in prepare.
        for (size_t start = 0; start < signal.size(); start += block)
        {
            const auto n = std::min (block, signal.size() - start);
            std::vector<float*> pointers;
            for (auto& d : data)
                pointers.push_back (d.data() + start);
            // Processing is in place, so the copies in data become the output while the caller's
            // signal stays usable for another run.
            engine.process (juce::dsp::AudioBlock<float> (pointers.data(), channels, n));
        }
        return data;
    }

    void setKnobs (std::initializer_list<std::pair<CleanAmpEngine::Knob, float>> knobs)
    {
        for (const auto& [knob, value] : knobs)
            engine.setParameter (knob, value);
    }
};

std::vector<float> guitar (double rate, double seconds)
{
    return engine_test::plucks (rate, (size_t) (seconds * rate), 130.0, 0.5);
}

// Level over the half-open range [from, to); to must be greater than from, or the division is 0 /
// 0.
double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace

TEST_F (EngineFixture, SetParameterLimitsValuesAndIgnoresUnknownKnobs)
{
    engine.setParameter (CleanAmpEngine::volume, 1.7f);
    EXPECT_EQ (engine.getKnobTarget (CleanAmpEngine::volume), 1.0f);
    engine.setParameter (CleanAmpEngine::treble, -0.5f);
    EXPECT_EQ (engine.getKnobTarget (CleanAmpEngine::treble), 0.0f);

    // A fresh engine supplies the default values. Volume and treble are left out of the loop
    // because they were changed above.
    CleanAmpEngine untouched;
    engine.setParameter (6, 0.9f);
    for (const auto knob : { CleanAmpEngine::bass, CleanAmpEngine::reverb, CleanAmpEngine::tremSpeed, CleanAmpEngine::tremIntensity })
        EXPECT_EQ (engine.getKnobTarget (knob), untouched.getKnobTarget (knob));
}

TEST_F (EngineFixture, EachKnobRampsOverItsOwnLengthAndAnUnchangedKnobNeverRestarts)
{
    constexpr double rate = 96000.0;
    struct Case
    {
        CleanAmpEngine::Knob knob;
        double seconds;
    };
    const Case cases[] = { { CleanAmpEngine::volume, 0.015 },   { CleanAmpEngine::treble, 0.02 },
                           { CleanAmpEngine::bass, 0.02 },      { CleanAmpEngine::reverb, 0.02 },
                           { CleanAmpEngine::tremSpeed, 0.025 }, { CleanAmpEngine::tremIntensity, 0.02 } };

    for (const auto& c : cases)
    {
        prepare (rate);
        const auto steps = (size_t) (c.seconds * rate);
        // Set after prepare, so the change has to be ramped while the engine runs.
        engine.setParameter (c.knob, 0.9f);
        run (std::vector<float> (steps / 2, 0.0f));
        // For volume the ramp is 0.015 * 96000 = 1440 steps, run as 720, 719 and 1. If the
        // repeated value restarted it, the end would come at step 2160 and the last check would
        // fail.
        engine.setParameter (c.knob, 0.9f); // the same value again, as every block sends it
        run (std::vector<float> (steps - steps / 2 - 1, 0.0f));
        EXPECT_NE (engine.getSmoothedKnob (c.knob), 0.9f) << "one step before the end, knob " << c.knob;
        run (std::vector<float> (1, 0.0f));
        EXPECT_EQ (engine.getSmoothedKnob (c.knob), 0.9f) << "knob " << c.knob;
    }
}

TEST_F (EngineFixture, MonoRunsChannelZeroOnlyAndAThirdChannelIsLeftAlone)
{
    const auto input = guitar (96000.0, 0.1);
    prepare (96000.0);
    const auto stereo = run (input, 2);
    prepare (96000.0);
    // The engine is still prepared for two channels here; only the block passed to process is
    // narrower, and below it is wider.
    const auto mono = run (input, 1);
    EXPECT_EQ (mono[0], stereo[0]);

    prepare (96000.0);
    const auto three = run (input, 3);
    EXPECT_EQ (three[0], stereo[0]);
    EXPECT_EQ (three[1], stereo[1]);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (three[2][i], input[i] * 0.6f);
}

TEST_F (EngineFixture, ANonFiniteInputSampleIsProcessedAsSilence)
{
    auto clean = guitar (96000.0, 0.1);
    // The reference holds zeros exactly where the other signal gets NaN and infinity, so equal
    // outputs mean those samples counted as silence.
    clean[1000] = 0.0f;
    clean[3000] = 0.0f;
    auto poisoned = clean;
    poisoned[1000] = std::numeric_limits<float>::quiet_NaN();
    poisoned[3000] = std::numeric_limits<float>::infinity();

    // Reverb and tremolo are turned up so that their paths are covered too. A NaN kept in any
    // state would spread to later samples, and NaN never compares equal.
    setKnobs ({ { CleanAmpEngine::reverb, 0.8f }, { CleanAmpEngine::tremIntensity, 0.7f } });
    prepare (96000.0);
    const auto expected = run (clean);
    prepare (96000.0);
    const auto actual = run (poisoned);
    EXPECT_EQ (actual, expected);
}

TEST_F (EngineFixture, ARateOfZeroIsTakenAs48kHz)
{
    const auto input = guitar (48000.0, 0.1);
    prepare (0.0);
    const auto atZero = run (input);
    prepare (48000.0);
    EXPECT_EQ (run (input), atZero);
}

TEST_F (EngineFixture, TremoloSpeedDoesNothingAtZeroIntensity)
{
    const auto input = guitar (96000.0, 0.3);
    setKnobs ({ { CleanAmpEngine::tremIntensity, 0.0f }, { CleanAmpEngine::tremSpeed, 0.0f } });
    prepare (96000.0);
    const auto slow = run (input);
    setKnobs ({ { CleanAmpEngine::tremSpeed, 1.0f } });
    prepare (96000.0);
    EXPECT_EQ (run (input), slow);

    // The counterpart: with intensity up the output must change, so the equality above cannot come
    // from a tremolo that never acts.
    setKnobs ({ { CleanAmpEngine::tremIntensity, 1.0f } });
    prepare (96000.0);
    EXPECT_NE (run (input), slow);
}

TEST_F (EngineFixture, ReverbAtZeroFreezesTheTankAndRaisingItReplaysTheTail)
{
    constexpr double rate = 48000.0;
    std::vector<float> burst (4800, 0.0f);
    // A 10 ms tone at the start of a 100 ms buffer; the rest lets it pass into the tank before the
    // knob moves.
    for (size_t i = 0; i < 480; ++i)
        burst[i] = 0.8f * (float) std::sin (0.07 * (double) i);
    const std::vector<float> silence ((size_t) (1.0 * rate), 0.0f);
    const std::vector<float> listen ((size_t) (0.2 * rate), 0.0f);

    // Frozen: reverb down for a second of silence, then up again.
    setKnobs ({ { CleanAmpEngine::reverb, 1.0f } });
    prepare (rate);
    run (burst);
    setKnobs ({ { CleanAmpEngine::reverb, 0.0f } });
    run (silence);
    setKnobs ({ { CleanAmpEngine::reverb, 1.0f } });
    const auto frozen = run (listen)[0];

    // Running: the tank decays through the same second.
    setKnobs ({ { CleanAmpEngine::reverb, 1.0f } });
    // Preparing again clears the first run's tail, which would otherwise add to this one.
    prepare (rate);
    run (burst);
    run (silence);
    const auto decayed = run (listen)[0];

    // Skips the first 30 ms of both recordings, beyond the 20 ms ramp of the reverb knob, so the
    // rising gain does not lower the frozen level.
    const auto from = (size_t) (0.03 * rate);
    // A factor of 4 is about 12 dB, the least the tail must have lost in the second it kept
    // running.
    EXPECT_GT (rms (frozen, from, frozen.size()), 4.0 * rms (decayed, from, decayed.size()));
}

TEST_F (EngineFixture, ResetLeavesSilenceAndSagStaysInItsRange)
{
    prepare (96000.0);
    EXPECT_EQ (engine.getSagDb(), 0.0f);
    auto loud = guitar (96000.0, 0.3);
    for (auto& v : loud)
        v *= 8.0f;
    run (loud);
    EXPECT_LT (engine.getSagDb(), -0.5f);
    // The lower limit is a gain of 0.55, about -5.2 dB.
    EXPECT_GE (engine.getSagDb(), (float) (20.0 * std::log10 (0.55)));

    engine.reset();
    EXPECT_EQ (engine.getSagDb(), 0.0f);
    // No prepare in between: reset alone has to clear the loud run's reverb tail and filter
    // states, or they would sound in this silence.
    for (const auto& channel : run (std::vector<float> (9600, 0.0f)))
        for (const auto v : channel)
            ASSERT_LT (std::abs (v), 1.0e-6f);
}
