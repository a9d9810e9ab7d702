// The 18 parameters as a host sees them: order, names, units, defaults, steps and skews.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// A row's position in the table is its host index, so the order test and the lookup by id both
// depend on the rows staying in host order.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* label;
    // Printed text rather than a number, so "4.20" pins both the default and its two decimals.
    const char* defaultText;
};

// Host order; default texts are what the framework's own conversions print.
const ExpectedParameter expectedParameters[] = {
    { "clean_volume", "Volume", "", "4.20" },
    { "clean_treble", "Treble", "", "5.80" },
    { "clean_bass", "Bass", "", "5.00" },
    { "clean_reverb", "Reverb", "", "2.50" },
    { "clean_trem_speed", "Trem Speed", "", "4.50" },
    { "clean_trem_intensity", "Trem Intensity", "", "0.00" },
    { "input_gain", "Input Gain", "dB", "0.0" },
    { "gate_threshold", "Noise Gate", "dB", "-80.0" },
    { "os_factor", "Oversampling", "", "4x" },
    { "os_mode", "AA Filter", "", "IIR (Min-Phase)" },
    { "cab_bypass", "Cab Bypass", "", "Off" },
    { "ir_blend", "IR Blend", "", "0.000" },
    { "ir_phase_invert", "IR B Phase Invert", "", "Off" },
    { "ir_a_stock", "IR A Stock Cab", "", "1x12 Open Ceramic" },
    { "ir_b_stock", "IR B Stock Cab", "", "1x12 Open Alnico" },
    { "post_hpf", "Post HPF", "Hz", "80.0" },
    { "post_lpf", "Post LPF", "Hz", "12000" },
    { "output_level", "Output", "dB", "0.0" },
};

// gtest builds a new fixture for each test, so each loads its own plug-in instance and the current
// values can be compared with the defaults.
class Vst3Parameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = velmora_host::loadPlugin (velmora_host::defaultVst3Bundle(), 48000.0, 512, error);
        // A fatal failure here makes gtest skip the test body, so the tests use plugin without
        // checking it again.
        ASSERT_NE (plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

    // Finds the id's row and uses its number as the host index: "post_hpf" is row 15 counting from
    // 0, so parameter 15 is returned. The search ends with the table, so the wrapper's bypass at
    // 18 is out of its reach.
    juce::AudioProcessorParameter& parameter (const char* id)
    {
        for (int i = 0; i < (int) std::size (expectedParameters); ++i)
            if (juce::String (expectedParameters[i].id) == id)
                return parameter (i);
        // gtest reports the exception as a failure, so a mistyped id cannot quietly test another
        // parameter.
        throw std::logic_error ("unknown parameter");
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (Vst3Parameters, EighteenInHostOrderThenTheWrapperBypass)
{
    const auto& parameters = plugin->getParameters();
    // JUCE's VST3 wrapper appends its own bypass parameter after ours.
    ASSERT_EQ (parameters.size(), 19);
    EXPECT_TRUE (parameters[18]->getName (64).containsIgnoreCase ("bypass"));

    for (int i = 0; i < 18; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* p = parameters[i];
        EXPECT_EQ (p->getName (64), expected.name) << "index " << i;
        EXPECT_EQ (p->getLabel(), expected.label) << expected.id;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), expected.defaultText) << expected.id;
        EXPECT_EQ (p->getText (p->getValue(), 64), expected.defaultText) << expected.id << " (current value)";
        // The wrapper publishes each string ID as its hash (top bit clear), the number a host stores.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
        {
            // The hash is compared as decimal text; renaming an id changes the number.
            EXPECT_EQ (withId->getParameterID(), juce::String (juce::String (expected.id).hashCode() & 0x7fffffff))
                << expected.id;
        }
    }
}

TEST_F (Vst3Parameters, ValuesSnapToTheirSteps)
{
    auto& volume = parameter ("clean_volume");
    // The host sends a position from 0 to 1: 0.733 stands for 7.33, which is 146.6 steps of 0.05
    // and rounds to 147 steps, 7.35.
    volume.setValueNotifyingHost (7.33f / 10.0f);
    EXPECT_EQ (volume.getText (volume.getValue(), 64), "7.35");

    auto& hpf = parameter ("post_hpf");
    hpf.setValueNotifyingHost (0.5f);
    EXPECT_EQ (hpf.getText (hpf.getValue(), 64), "90.0");

    auto& lpf = parameter ("post_lpf");
    lpf.setValueNotifyingHost (0.5f);
    EXPECT_EQ (lpf.getText (lpf.getValue(), 64), "8000");
}

TEST_F (Vst3Parameters, ChoicesMapNormalisedValuesToEntries)
{
    const struct
    {
        const char* id;
        // Position across the list: with three entries, 0, 0.5 and 1 pick the first, second and
        // third. A row at 1.0 pins the last entry, so appending a choice changes its text.
        float normalised;
        const char* text;
    } cases[] = {
        { "os_factor", 0.0f, "2x" },
        { "os_factor", 0.5f, "4x" },
        { "os_factor", 1.0f, "8x" },
        { "os_mode", 1.0f, "Linear Phase" },
        { "ir_a_stock", 1.0f, "4x12 Closed Heavy" },
        { "cab_bypass", 1.0f, "On" },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        p.setValueNotifyingHost (c.normalised);
        EXPECT_EQ (p.getText (p.getValue(), 64), c.text) << c.id << " at " << c.normalised;
    }
}
