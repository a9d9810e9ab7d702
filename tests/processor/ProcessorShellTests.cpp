// The processor's own answers about buses, programs and parameters.

#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>

// Asks a processor that was never prepared for playback what a host would ask it: which bus
// layouts it accepts, what programs it lists and how its parameters are described. Each test
// constructs its own CleanAmpProcessor, so no setting passes from one to another. Tables of
// expected answers drive two of the tests, and a failed row is reported without ending the loop.
TEST (ProcessorShell, RefusesLayoutsWithoutAnEnabledMonoOrStereoMainBus)
{
    CleanAmpProcessor processor;
    using Set = juce::AudioChannelSet;

    // discreteChannels (2) has as many channels as stereo but is a different channel set, so its
    // row shows that the channel count alone does not decide.
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), true },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::discreteChannels (2), Set::stereo(), false },
        { Set::discreteChannels (3), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, OneDefaultProgramThatCannotBeChanged)
{
    CleanAmpProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // With one program, index 3 is out of range; this call and the rename must both leave the
    // answers below unchanged.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (7), "Default");
}

TEST (ProcessorShell, ParametersCarryVersionHintAndExactRanges)
{
    CleanAmpProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 18);

    for (auto* p : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getVersionHint(), 1) << ranged->getParameterID();
    }

    auto& tree = processor.getValueTree();
    const struct
    {
        const char* id;
        // JUCE maps position p to start + (end - start) * p^(1/skew), and skew 1 is linear. The
        // middle of post_hpf therefore falls near 40 + 160 * 0.3125 = 90, that of post_lpf near
        // 3000 + 15000 / 3 = 8000.
        float start, end, interval, skew;
    } ranges[] = {
        { "clean_volume", 0.0f, 10.0f, 0.05f, 1.0f },
        { "input_gain", -24.0f, 24.0f, 0.1f, 1.0f },
        { "gate_threshold", -80.0f, -20.0f, 0.5f, 1.0f },
        { "ir_blend", 0.0f, 1.0f, 0.001f, 1.0f },
        { "post_hpf", 40.0f, 200.0f, 0.5f, 0.5959f },
        { "post_lpf", 3000.0f, 18000.0f, 10.0f, 0.6309f },
        { "output_level", -24.0f, 24.0f, 0.1f, 1.0f },
    };
    for (const auto& r : ranges)
    {
        const auto& range = tree.getParameter (r.id)->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.end) << r.id;
        EXPECT_FLOAT_EQ (range.interval, r.interval) << r.id;
        EXPECT_NEAR (range.skew, r.skew, 1e-4) << r.id;
    }

    // Raw values are in plain units, not 0 to 1: -80 is the bottom of the gate_threshold range.
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("os_factor")->load(), 1.0f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("ir_b_stock")->load(), 1.0f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("gate_threshold")->load(), -80.0f);
}
