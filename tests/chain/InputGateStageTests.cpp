// Input gain and the linked noise gate, on the stage itself at 48 kHz.

#include "dsp/chain/InputGateStage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr float quiet = 0.0001f;       // -80 dB, below every close level used here
constexpr float loud = 0.5f;

/** Stereo signal, left and right given per sample. */
struct StereoRun
{
    std::vector<float> left, right;

    explicit StereoRun (size_t length) : left (length), right (length) {}

    void run (amp_dsp::InputGateStage& gate)
    {
        float* channels[] = { left.data(), right.data() };
        gate.process (juce::dsp::AudioBlock<float> (channels, 2, left.size()));
    }
};

amp_dsp::InputGateStage preparedGate (float thresholdDb)
{
    amp_dsp::InputGateStage gate;
    gate.setGateThresholdDb (thresholdDb);
    gate.prepare (rate);
    return gate;
}

std::vector<float> runMono (amp_dsp::InputGateStage& gate, std::vector<float> samples)
{
    float* channels[] = { samples.data() };
    gate.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
    return samples;
}
} // namespace

TEST (InputGate, IsOffAtTheBottomOfItsRangeAndActiveAboveIt)
{
    const struct
    {
        float thresholdDb;
        bool gates;
    } cases[] = { { -80.0f, false }, { -79.5f, false }, { -79.0f, true } };

    for (const auto& c : cases)
    {
        auto gate = preparedGate (c.thresholdDb);
        const std::vector<float> input (96000, quiet * 0.5f);
        const auto output = runMono (gate, input);

        if (c.gates)
            EXPECT_EQ (output.back(), 0.0f) << c.thresholdDb;
        else
            EXPECT_EQ (output, input) << c.thresholdDb;
    }
}

TEST (InputGate, HoldsFor35MsThenReleasesWith90MsToExactSilence)
{
    auto gate = preparedGate (-40.0f);
    const auto loudLength = 4800;
    std::vector<float> input (loudLength + 96000, quiet);
    std::fill (input.begin(), input.begin() + loudLength, loud);
    const auto output = runMono (gate, input);

    // The envelope falls from 0.5 towards the quiet level with its 40 ms release and
    // crosses the close level, -44 dB, here.
    const auto closeLevel = std::pow (10.0f, -44.0f / 20.0f);
    const auto crossing = loudLength + (int) std::ceil (rate * 0.04 * std::log ((loud - quiet) / (closeLevel - quiet)));
    const auto holdEnd = crossing + (int) (rate * 0.035);

    int firstAttenuated = -1;
    for (int i = loudLength; i < (int) output.size() && firstAttenuated < 0; ++i)
        if (output[(size_t) i] < quiet)
            firstAttenuated = i;

    EXPECT_NEAR (firstAttenuated, holdEnd, 3);

    const auto oneTimeConstantLater = output[(size_t) (firstAttenuated + (int) (rate * 0.09))] / quiet;
    EXPECT_NEAR (oneTimeConstantLater, std::exp (-1.0f), 0.01f);

    // 1e-7 of the gain is reached after ln(1e7) time constants: then exactly 0.
    const auto silentFrom = firstAttenuated + (int) (rate * 0.09 * std::log (1.0e7));
    EXPECT_GT (output[(size_t) silentFrom - 300], 0.0f);
    EXPECT_EQ (output[(size_t) silentFrom + 300], 0.0f);
    EXPECT_EQ (output.back(), 0.0f);
}

TEST (InputGate, KeepsItsStateBetweenTheCloseAndTheOpenLevel)
{
    const auto between = 0.008f; // -41.9 dB: below the -40 dB open level, above -44 dB

    {
        auto gate = preparedGate (-40.0f);
        std::vector<float> input (48000, between);
        std::fill (input.begin(), input.begin() + 2400, loud);
        const auto output = runMono (gate, input);
        EXPECT_FLOAT_EQ (output.back(), between) << "an open gate stays open";
    }
    {
        // From idle the empty envelope starts below the close level and the gate closes.
        auto gate = preparedGate (-40.0f);
        const auto output = runMono (gate, std::vector<float> (96000, between));
        EXPECT_EQ (output.back(), 0.0f) << "a closed gate stays closed";
    }
}

TEST (InputGate, LinksTheChannels)
{
    const struct
    {
        const char* name;
        float leftLevel;
        bool rightPasses;
    } cases[] = { { "left loud", loud, true }, { "both quiet", quiet, false } };

    for (const auto& c : cases)
    {
        auto gate = preparedGate (-40.0f);
        StereoRun run (48000);
        for (size_t i = 0; i < run.left.size(); ++i)
        {
            run.left[i] = c.leftLevel * (float) std::sin (0.06 * (double) i);
            run.right[i] = quiet;
        }
        run.run (gate);

        EXPECT_EQ (run.right.back() > quiet * 0.999f, c.rightPasses) << c.name << ": right = " << run.right.back();
    }
}

TEST (InputGate, InputGainRampsLinearlyOver15Ms)
{
    auto gate = preparedGate (-80.0f);
    gate.setInputGainDb (24.0f);
    const auto ramp = (int) (rate * 0.015);
    const auto target = std::pow (10.0f, 24.0f / 20.0f);
    const auto output = runMono (gate, std::vector<float> ((size_t) ramp * 2, 1.0f));

    const auto step = (target - 1.0f) / (float) ramp;
    for (const int i : { 0, ramp / 4, ramp / 2, ramp - 2 })
        EXPECT_NEAR (output[(size_t) i], 1.0f + step * (float) (i + 1), 1.0e-3f) << i;
    EXPECT_FLOAT_EQ (output[(size_t) ramp - 1], target);
    EXPECT_FLOAT_EQ (output.back(), target);
}

TEST (InputGate, LimitsItsSettingsToTheParameterRanges)
{
    auto gate = preparedGate (-80.0f);
    gate.setInputGainDb (60.0f);
    gate.prepare (rate); // jumps to the target
    const auto output = runMono (gate, std::vector<float> (4, 1.0f));
    EXPECT_FLOAT_EQ (output[0], std::pow (10.0f, 24.0f / 20.0f));

    auto belowRange = preparedGate (-120.0f); // read as -80 dB: off
    const std::vector<float> input (9600, quiet * 0.5f);
    EXPECT_EQ (runMono (belowRange, input), input);
}

TEST (InputGate, SwitchedOffWhileClosedOrClosingGlidesToFullGainAsItOpens)
{
    const struct
    {
        const char* name;
        int quietSamples; // after a loud passage, before the switch
    } cases[] = { { "closed", 96000 }, { "closing", 15000 } };

    // Sample by sample, the largest step of the gate gain over `samples` samples of `level`.
    const auto largestGainStep = [] (amp_dsp::InputGateStage& gate, float level, int samples)
    {
        float largest = 0.0f, previous = gate.getGateGain();
        for (int i = 0; i < samples; ++i)
        {
            runMono (gate, { level });
            largest = std::max (largest, std::abs (gate.getGateGain() - previous));
            previous = gate.getGateGain();
        }
        return largest;
    };

    for (const auto& c : cases)
    {
        auto gate = preparedGate (-40.0f);
        std::vector<float> passage ((size_t) (4800 + c.quietSamples), quiet);
        std::fill (passage.begin(), passage.begin() + 4800, loud);
        runMono (gate, passage);
        ASSERT_LT (gate.getGateGain(), 0.9f) << c.name;
        ASSERT_EQ (gate.getGateGain() == 0.0f, c.quietSamples == 96000) << c.name;

        // The gate's own opening from the same state, for comparison.
        auto opening = gate;
        const auto openingStep = largestGainStep (opening, loud, 2400);
        ASSERT_GT (openingStep, 0.0f) << c.name;

        gate.setGateThresholdDb (-80.0f);
        EXPECT_LE (largestGainStep (gate, quiet, 960), openingStep) << c.name;

        // At full gain within 20 ms; from there on the gate is off, every sample unchanged.
        EXPECT_EQ (gate.getGateGain(), 1.0f) << c.name;
        const std::vector<float> after (9600, quiet * 0.5f);
        EXPECT_EQ (runMono (gate, after), after) << c.name;
        EXPECT_TRUE (gate.isGateOpen()) << c.name;
    }
}

// The setters run every block and skip a setting that did not change; the first setting must
// still take effect, also at the default value and before any prepare (a processor runs its
// chain unprepared until the host's first prepare).
TEST (InputGate, TheFirstSettingTakesEffectBeforeAnyPrepare)
{
    amp_dsp::InputGateStage gate;
    gate.setInputGainDb (0.0f);
    gate.setGateThresholdDb (-80.0f);
    EXPECT_EQ (runMono (gate, { 0.25f, -0.5f }), (std::vector<float> { 0.25f, -0.5f }));
}
