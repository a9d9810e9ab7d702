// The level meters: what they read for known signals, where the chain taps them, the clip
// latch, and the display's fall and hold.

#include "ChainTestSupport.h"
#include "dsp/chain/LevelMeter.h"
#include "ui/MeterBallistics.h"

namespace chain_test
{
namespace
{
    constexpr double rate = 48000.0;

    float decibels (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }

    /** One second of a 997 Hz sine on the left and `rightAmplitude` times it on the right. */
    juce::AudioBuffer<float> sineSecond (float amplitude, float rightAmplitude = 1.0f)
    {
        juce::AudioBuffer<float> buffer (2, (int) rate);
        fillSine (buffer, 997.0, rate, amplitude);
        buffer.applyGain (1, 0, buffer.getNumSamples(), rightAmplitude);
        return buffer;
    }

    void measureInBlocks (amp_dsp::LevelMeter& meter, const juce::AudioBuffer<float>& signal, int blockSize = 512)
    {
        const juce::dsp::AudioBlock<const float> whole (signal);
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            meter.measure (whole.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, signal.getNumSamples() - start)));
    }

    /** Runs the signal through the processor in blocks; returns nothing, the meters keep it. */
    void play (juce::AudioProcessor& processor, juce::AudioBuffer<float> signal)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += 512)
        {
            const auto n = juce::jmin (512, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock (block, midi);
        }
    }
} // namespace

TEST (LevelMeter, AMinus6DbfsSineReadsMinus6PeakAndMinus9Rms)
{
    for (const auto blockSize : { 32, 512, 4096 })
    {
        amp_dsp::LevelMeter meter;
        meter.prepare (rate);
        measureInBlocks (meter, sineSecond (juce::Decibels::decibelsToGain (-6.0f)), blockSize);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (decibels (meter.takePeak (ch)), -6.0f, 0.5f) << blockSize;
            EXPECT_NEAR (decibels (meter.getRms (ch)), -9.0f, 0.5f) << blockSize;
            EXPECT_FALSE (meter.hasClipped (ch));
        }
        // Taking the peak starts a new span.
        EXPECT_EQ (meter.takePeak (0), 0.0f);
    }
}

TEST (LevelMeter, OnlyTheLeftChannelShowsOnlyOnTheLeft)
{
    amp_dsp::LevelMeter meter;
    meter.prepare (rate);
    measureInBlocks (meter, sineSecond (0.5f, 0.0f));

    EXPECT_NEAR (decibels (meter.takePeak (0)), -6.0f, 0.1f);
    EXPECT_EQ (meter.takePeak (1), 0.0f);
    EXPECT_EQ (meter.getRms (1), 0.0f);
}

TEST (LevelMeter, ASampleAboveFullScaleLatchesTheClipFlagUntilCleared)
{
    amp_dsp::LevelMeter meter;
    meter.prepare (rate);

    auto signal = sineSecond (0.9f);
    measureInBlocks (meter, signal);
    EXPECT_FALSE (meter.hasClipped (0));

    signal.setSample (1, 1000, -1.01f);
    measureInBlocks (meter, signal);
    measureInBlocks (meter, sineSecond (0.1f)); // quiet again: the flag stays
    EXPECT_FALSE (meter.hasClipped (0));
    EXPECT_TRUE (meter.hasClipped (1));

    meter.clearClip();
    EXPECT_FALSE (meter.hasClipped (1));
}

TEST (LevelMeter, TheChainMetersAfterTheInputGainBeforeTheGateAndAfterTheOutput)
{
    TestAmpProcessor processor;
    processor.prepareToPlay (rate, 512);
    setParameter (processor, "input_gain", 6.0f);
    setParameter (processor, "gate_threshold", -20.0f); // the -30 dBFS sine is gated away
    setParameter (processor, "cab_bypass", 1.0f);
    auto& input = processor.getChain().getInputMeter();
    auto& output = processor.getChain().getOutputMeter();
    play (processor, sineSecond (juce::Decibels::decibelsToGain (-36.0f), 0.0f));
    output.takePeak (0); // the gate's hold let the start through
    input.takePeak (0);
    play (processor, sineSecond (juce::Decibels::decibelsToGain (-36.0f), 0.0f));

    EXPECT_NEAR (decibels (input.takePeak (0)), -30.0f, 0.5f);
    EXPECT_NEAR (decibels (input.getRms (0)), -33.0f, 0.5f);
    EXPECT_EQ (input.takePeak (1), 0.0f);
    EXPECT_LT (decibels (output.takePeak (0)), -80.0f);

    // Gate open: the output meter reads what leaves the output stage.
    setParameter (processor, "gate_threshold", -80.0f);
    setParameter (processor, "output_level", -12.0f);
    play (processor, sineSecond (0.25f, 0.0f));
    output.takePeak (0);
    play (processor, sineSecond (0.25f, 0.0f));
    const auto outPeak = output.takePeak (0);
    EXPECT_GT (decibels (outPeak), -40.0f);
    EXPECT_LT (decibels (output.takePeak (1)), decibels (outPeak) - 40.0f);
}

TEST (MeterBallistics, FallsAtASteadyRateAndHoldsThePeakForOneAndAHalfSeconds)
{
    amp_ui::MeterBallistics meter;
    meter.update (1.0f, 0.5f, 0.05);
    EXPECT_NEAR (meter.getPeakDb(), 0.0f, 1e-4f);
    EXPECT_NEAR (meter.getRmsDb(), -6.02f, 0.01f);

    // Silence: 0.05 s steps take peak and RMS down by the same amount each step.
    for (int step = 1; step <= 20; ++step)
    {
        meter.update (0.0f, 0.0f, 0.05);
        const auto fallen = (float) (amp_ui::MeterBallistics::fallDbPerSecond * 0.05 * step);
        EXPECT_NEAR (meter.getPeakDb(), juce::jmax (-60.0f, -fallen), 1e-3f) << step;
        EXPECT_NEAR (meter.getRmsDb(), juce::jmax (-60.0f, -6.02f - fallen), 0.01f) << step;
        EXPECT_FLOAT_EQ (meter.getHoldDb(), 0.0f) << step; // within the hold time
    }

    for (int step = 0; step < 10; ++step)
        meter.update (0.0f, 0.0f, 0.05);
    EXPECT_LT (meter.getHoldDb(), 0.0f); // 2 s on: the hold has let go

    // A louder peak takes the hold up at once; one at the floor reads the floor.
    meter.update (2.0f, 0.0f, 0.05);
    EXPECT_NEAR (meter.getHoldDb(), 6.02f, 0.01f);
    amp_ui::MeterBallistics quiet;
    quiet.update (0.0f, 0.0f, 0.05);
    EXPECT_EQ (quiet.getPeakDb(), amp_ui::MeterBallistics::floorDb);
}
} // namespace chain_test
