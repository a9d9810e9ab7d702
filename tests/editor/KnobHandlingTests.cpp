// What every knob does under the mouse, and the tooltip every control carries.

#include "EditorFixture.h"

namespace editor_test
{
namespace
{
    // Each string serves both as the component ID of a slider and as the ID of its parameter, so
    // an entry has to exist under both. The two tests that loop over this list cover a new knob
    // only once it is added here.
    const char* const knobIds[] = { "clean_volume", "clean_treble", "clean_bass", "clean_reverb", "clean_trem_speed",
                                    "clean_trem_intensity", "input_gain", "gate_threshold", "post_hpf", "post_lpf",
                                    "output_level" };

    /** Drags the knob 40 pixels up from its centre and returns how far its value moved, as
        a proportion of its range. */
    double dragUp (juce::Slider& knob, juce::ModifierKeys mods)
    {
        // Proportions make knobs with different ranges comparable: the same drag should give the
        // same figure on a dB knob and on a Hz one.
        const auto before = knob.valueToProportionOfLength (knob.getValue());
        const juce::Point<float> centre { (float) knob.getWidth() / 2.0f, (float) knob.getHeight() / 2.0f };
        // Component coordinates grow downwards, so minus 40 is an upward drag and a positive
        // result means the value rose.
        const auto to = centre.translated (0.0f, -40.0f);
        // The left button flag is added to the caller's modifiers, so a shift passed in stays held
        // through press and drag.
        knob.mouseDown (mouseEventAt (knob, centre, centre, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
        knob.mouseDrag (mouseEventAt (knob, to, centre, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
        knob.mouseUp (mouseEventAt (knob, to, centre, mods));
        return knob.valueToProportionOfLength (knob.getValue()) - before;
    }
} // namespace

class KnobHandling : public EditorFixture
{
};

TEST_F (KnobHandling, DoubleClickReturnsEveryKnobToItsDefault)
{
    for (auto* id : knobIds)
    {
        auto& knob = control<juce::Slider> (id);
        auto& param = parameter (id);
        // The synchronous notification lets the parameter follow before the next line reads it.
        // The assertion then proves the knob has left its default; without that, the double click
        // could pass by doing nothing.
        knob.setValue (knob.proportionOfLengthToValue (0.93), juce::sendNotificationSync);
        ASSERT_NE (param.getValue(), param.getDefaultValue()) << id;

        const juce::Point<float> centre { 20.0f, 20.0f };
        knob.mouseDoubleClick (mouseEventAt (knob, centre, centre, {}, 2));
        EXPECT_NEAR (param.getValue(), param.getDefaultValue(), 1e-3f) << id;
    }
}

TEST_F (KnobHandling, TheWheelTurnsEveryKnobAndShiftDragsTenTimesFiner)
{
    for (auto* id : knobIds)
    {
        auto& knob = control<juce::Slider> (id);
        // Starting at 0.3 leaves headroom: the coarse drag ends near 0.46, well short of the end
        // stop, which would cut the measured movement.
        knob.setValue (knob.proportionOfLengthToValue (0.3), juce::sendNotificationSync);

        const auto before = parameter (id).getValue();
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.25f;
        const juce::Point<float> centre { 20.0f, 20.0f };
        knob.mouseWheelMove (mouseEventAt (knob, centre, centre, {}), wheel);
        EXPECT_GT (parameter (id).getValue(), before) << id;

        knob.setValue (knob.proportionOfLengthToValue (0.3), juce::sendNotificationSync);
        const auto coarse = dragUp (knob, {});
        // The coarse drag has moved the knob, so it goes back to 0.3 and both drags start from the
        // same place.
        knob.setValue (knob.proportionOfLengthToValue (0.3), juce::sendNotificationSync);
        const auto fine = dragUp (knob, juce::ModifierKeys::shiftModifier);
        // A full sweep takes 250 pixels, so 40 pixels give 0.16. With shift it takes 2500, giving
        // 0.016. The tolerances accept 0.14 to 0.18 and 0.006 to 0.026, so neither speed can pass
        // for the other.
        EXPECT_NEAR (coarse, 40.0 / 250.0, 0.02) << id;
        EXPECT_NEAR (fine, 40.0 / 2500.0, 0.01) << id;
        EXPECT_GT (fine, 0.0) << id;
    }
}

TEST_F (KnobHandling, EveryControlNamesItselfItsRangeAndItsJobInATooltip)
{
    // Only the start of each tooltip is compared. Entries that end in a colon and a space fix the
    // name and range and leave the description free; the input gain and volume entries fix the
    // first words of the description as well.
    const std::pair<const char*, const char*> expectedStarts[] = {
        { "input_gain", "Input Gain (-24 to 24 dB): level into the amplifier" },
        { "post_lpf", "Post LPF (3000 to 18000 Hz): " },
        { "post_hpf", "Post HPF (40 to 200 Hz): " },
        { "gate_threshold", "Noise Gate (-80 to -20 dB): " },
        { "os_factor", "Oversampling (2x, 4x, 8x): " },
        { "cab_bypass", "Cab Bypass (on or off): " },
        { "ir_blend", "IR Blend (0 to 1): " },
        { "clean_volume", "Volume (0 to 10): drive of the first triode" },
    };
    for (const auto& [id, start] : expectedStarts)
    {
        // The cast gives null both for a missing child and for one without tooltips, so the
        // assertion has to come before the call.
        auto* client = dynamic_cast<juce::TooltipClient*> (editor->findChildWithID (id));
        ASSERT_NE (client, nullptr) << id;
        EXPECT_TRUE (client->getTooltip().startsWith (start)) << id << ": " << client->getTooltip();
    }

    // Every control a user can work has one, the new ones included.
    for (auto* child : editor->getChildren())
    {
        // Only direct children of the editor are visited, so controls nested inside another
        // component are not checked by this loop.
        const auto isControl = dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr
                               || dynamic_cast<juce::ComboBox*> (child) != nullptr
                               || dynamic_cast<amp_ui::LevelMeterComponent*> (child) != nullptr;
        if (! isControl || child == editor->resizableCorner.get())
            continue;
        auto* client = dynamic_cast<juce::TooltipClient*> (child);
        ASSERT_NE (client, nullptr) << child->getComponentID();
        EXPECT_TRUE (client->getTooltip().isNotEmpty()) << child->getComponentID();
    }
}
} // namespace editor_test
