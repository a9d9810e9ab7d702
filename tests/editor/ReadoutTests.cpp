// The value boxes of the framework knobs and the blend show their units and read what is typed,
// with or without the unit; the host keeps each parameter's own text.

#include "EditorFixture.h"

namespace editor_test
{
class EditorReadouts : public EditorFixture
{
protected:
    void setPlain (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }
    float plain (const char* id) { return processor.getValueTree().getRawParameterValue (id)->load(); }

    juce::Label& valueBox (const char* id)
    {
        for (auto* child : control<juce::Slider> (id).getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return *box;
        throw std::runtime_error (std::string ("no value box on ") + id);
    }

    /** What a user typing into the value box and pressing return does. */
    void type (const char* id, const juce::String& text) { valueBox (id).setText (text, juce::sendNotificationSync); }
};

TEST_F (EditorReadouts, EachValueShowsWithItsUnitWhileTheHostKeepsThePlainText)
{
    const struct
    {
        const char* id;
        float value;
        const char* shown;
        const char* hostText;
    } cases[] = {
        { "input_gain", 3.0f, "+3.0 dB", "3.0" },
        { "input_gain", 0.0f, "0.0 dB", "0.0" },
        { "input_gain", -24.0f, "-24.0 dB", "-24.0" },
        { "gate_threshold", -80.0f, "OFF", "-80.0" },
        { "gate_threshold", -79.5f, "-79.5 dB", "-79.5" },
        { "gate_threshold", -20.0f, "-20.0 dB", "-20.0" },
        { "post_hpf", 80.0f, "80 Hz", "80.0" },
        { "post_hpf", 80.5f, "80.5 Hz", "80.5" },
        { "post_hpf", 200.0f, "200 Hz", "200.0" },
        { "post_lpf", 12000.0f, "12.0 kHz", "12000" },
        { "post_lpf", 3000.0f, "3.0 kHz", "3000" },
        { "post_lpf", 12010.0f, "12.01 kHz", "12010" },
        { "output_level", -3.0f, "-3.0 dB", "-3.0" },
        { "output_level", 24.0f, "+24.0 dB", "24.0" },
        { "ir_blend", 0.0f, "A", "0.000" },
        { "ir_blend", 1.0f, "B", "1.000" },
        { "ir_blend", 0.3f, "A 70 / B 30", "0.300" },
        { "ir_blend", 0.5f, "A 50 / B 50", "0.500" },
        { "ir_blend", 0.004f, "A 99 / B 1", "0.004" }, // never reads as one slot alone when it is not
        { "ir_blend", 0.999f, "A 1 / B 99", "0.999" },
        { "clean_volume", 4.2f, "4.20", "4.20" },      // the model's knobs keep their parameter's text
    };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.value);
        EXPECT_EQ (valueBox (c.id).getText(), c.shown) << c.id << " at " << c.value;
        EXPECT_EQ (parameter (c.id).getCurrentValueAsText(), c.hostText) << c.id << " at " << c.value;
    }
}

TEST_F (EditorReadouts, TypedValuesAreReadWithOrWithoutTheirUnit)
{
    const struct
    {
        const char* id;
        float before;
        const char* typed;
        float after;
    } cases[] = {
        { "input_gain", 0.0f, "+3.0 dB", 3.0f },
        { "input_gain", 0.0f, "3", 3.0f },
        { "input_gain", 0.0f, " -6db ", -6.0f },
        { "input_gain", 0.0f, "99 dB", 24.0f },   // held to the range
        { "input_gain", 2.0f, "loud", 2.0f },     // not a level: nothing changes
        { "input_gain", 2.0f, "", 2.0f },
        { "input_gain", 2.0f, "3 Hz", 2.0f },     // another unit
        { "gate_threshold", -40.0f, "OFF", -80.0f },
        { "gate_threshold", -40.0f, "off", -80.0f },
        { "gate_threshold", -80.0f, "-50.5 dB", -50.5f },
        { "gate_threshold", -80.0f, "-50", -50.0f },
        { "post_hpf", 80.0f, "100 Hz", 100.0f },
        { "post_hpf", 80.0f, "120", 120.0f },
        { "post_hpf", 80.0f, "0.15 kHz", 150.0f },
        { "post_lpf", 12000.0f, "8 kHz", 8000.0f },
        { "post_lpf", 12000.0f, "8.5k", 8500.0f },
        { "post_lpf", 12000.0f, "8000 Hz", 8000.0f },
        { "post_lpf", 12000.0f, "8000", 8000.0f },
        { "post_lpf", 12000.0f, "8", 8000.0f },   // too small for hertz here: the kHz shown
        { "post_lpf", 12000.0f, "warm", 12000.0f },
        { "output_level", 0.0f, "-1.5 dB", -1.5f },
        { "output_level", 0.0f, "-1.5", -1.5f },
        { "ir_blend", 0.5f, "A", 0.0f },
        { "ir_blend", 0.5f, "b", 1.0f },
        { "ir_blend", 0.0f, "A 70 / B 30", 0.3f },
        { "ir_blend", 0.0f, "B 25", 0.25f },
        { "ir_blend", 0.0f, "A 60", 0.4f },
        { "ir_blend", 0.0f, "0.3", 0.3f },        // the parameter's own 0 to 1
        { "ir_blend", 0.0f, "30", 0.3f },         // a bare share is B's, as the right-hand figure
        { "ir_blend", 0.0f, "30 %", 0.3f },
        { "ir_blend", 0.2f, "C 30", 0.2f },
        { "ir_blend", 0.2f, "B 130", 0.2f },
    };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.before);
        type (c.id, c.typed);
        EXPECT_NEAR (plain (c.id), c.after, 1.0e-4f) << c.id << " typed \"" << c.typed << "\"";
    }
}
} // namespace editor_test
