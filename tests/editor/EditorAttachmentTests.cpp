// Controls and parameters move together, whichever side moves first.

#include "EditorFixture.h"
#include "MessagePump.h"

#include <thread>

namespace editor_test
{
// Checks the link between editor controls and processor parameters in both directions, using the
// real editor and processor that the base fixture holds. One helper reads a parameter in plain
// units and the other writes one as a host would, so the tests can compare against what a control
// displays. Changes made on the message thread are checked at once, while clicks and writes from
// another thread need the message queue pumped first.
class EditorAttachments : public EditorFixture
{
protected:
    // getValue() gives the normalised 0 to 1 value, so it is mapped back to the parameter's own
    // range. For a choice that is the index: 0.5 among the three ir_b_stock choices reads as 1.
    float plainValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void automate (const char* id, float plain)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }
};

TEST_F (EditorAttachments, ControlsStartAtTheParameterDefaults)
{
    EXPECT_NEAR (control<juce::Slider> ("clean_volume").getValue(), 4.2, 1.0e-5);
    EXPECT_NEAR (control<juce::Slider> ("gate_threshold").getValue(), -80.0, 1.0e-5);
    EXPECT_EQ (control<juce::ComboBox> ("os_factor").getText(), "4x");
    EXPECT_EQ (control<juce::ComboBox> ("os_mode").getText(), "IIR (Min-Phase)");
    EXPECT_EQ (control<juce::ComboBox> ("ir_a_stock").getText(), "1x12 Open Ceramic");
    EXPECT_EQ (control<juce::ComboBox> ("ir_b_stock").getText(), "1x12 Open Alnico");
    EXPECT_FALSE (control<juce::TextButton> ("cab_bypass").getToggleState());
}

TEST_F (EditorAttachments, MovingAControlSetsItsParameter)
{
    const struct
    {
        const char* id;
        // Need not lie on a step: 7.33 / 0.05 = 146.6 rounds to 147 steps, hence the expected
        // 7.35.
        double sliderValue;
        float expected;
    } knobs[] = {
        { "clean_treble", 7.33, 7.35f }, // the parameter's 0.05 steps
        { "clean_trem_intensity", 10.0, 10.0f },
        { "input_gain", -12.0, -12.0f },
        { "post_lpf", 8000.0, 8000.0f },
        { "ir_blend", 0.25, 0.25f },
    };
    for (const auto& k : knobs)
    {
        // The synchronous notification runs the slider's listeners before setValue returns, so the
        // parameter can be read on the next line without pumping messages.
        control<juce::Slider> (k.id).setValue (k.sliderValue, juce::sendNotificationSync);
        EXPECT_NEAR (plainValue (k.id), k.expected, 1.0e-4f) << k.id;
    }

    const struct
    {
        const char* id;
        // Item IDs start at 1 because a ComboBox uses 0 for no selection, so ID 3 stands for index
        // 2.
        int itemId;
        float expectedIndex;
    } boxes[] = {
        { "os_factor", 3, 2.0f }, // "8x" is the third choice
        { "os_factor", 1, 0.0f },
        { "os_mode", 2, 1.0f },
        { "ir_a_stock", 3, 2.0f },
        { "ir_b_stock", 1, 0.0f },
    };
    for (const auto& b : boxes)
    {
        control<juce::ComboBox> (b.id).setSelectedId (b.itemId, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plainValue (b.id), b.expectedIndex) << b.id << " item " << b.itemId;
    }
}

TEST_F (EditorAttachments, HostAutomationMovesTheControls)
{
    automate ("os_factor", 2.0f);
    EXPECT_EQ (control<juce::ComboBox> ("os_factor").getSelectedItemIndex(), 2);
    EXPECT_EQ (control<juce::ComboBox> ("os_factor").getText(), "8x");

    automate ("ir_b_stock", 2.0f);
    EXPECT_EQ (control<juce::ComboBox> ("ir_b_stock").getText(), "4x12 Closed Heavy");

    automate ("clean_reverb", 6.5f);
    EXPECT_NEAR (control<juce::Slider> ("clean_reverb").getValue(), 6.5, 1.0e-4);

    automate ("output_level", -6.0f);
    EXPECT_NEAR (control<juce::Slider> ("output_level").getValue(), -6.0, 1.0e-4);

    automate ("ir_phase_invert", 1.0f);
    EXPECT_TRUE (control<juce::TextButton> ("ir_phase_invert").getToggleState());
}

TEST_F (EditorAttachments, AutomationFromTheAudioThreadArrivesOnTheMessageThread)
{
    std::thread host ([this] { automate ("os_mode", 1.0f); automate ("clean_bass", 9.0f); });
    // Joining first means both parameters are already set, so the wait below is for the controls
    // alone.
    host.join();

    auto& box = control<juce::ComboBox> ("os_mode");
    auto& knob = control<juce::Slider> ("clean_bass");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return box.getSelectedItemIndex() == 1 && knob.getValue() > 8.99; }, 2000));
    EXPECT_EQ (box.getText(), "Linear Phase");
}

TEST_F (EditorAttachments, ClickingAToggleTwiceReturnsItsParameter)
{
    for (const auto* id : { "cab_bypass", "ir_phase_invert" })
    {
        auto& button = control<juce::TextButton> (id);
        const auto before = plainValue (id);

        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return plainValue (id) != before; }, 2000)) << id;
        // Works from either starting state: a parameter at 0 must leave the button on after this
        // click and off after the next.
        EXPECT_EQ (button.getToggleState(), before < 0.5f) << id;

        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return plainValue (id) == before; }, 2000)) << id;
        EXPECT_EQ (button.getToggleState(), before >= 0.5f) << id;
    }
}

TEST_F (EditorAttachments, LoadButtonsDoNotToggle)
{
    // Installed before the click so that no file dialog opens during the test.
    ampEditor().setFileDialogLauncher ([] (juce::FileChooser&, const amp_ui::FileDialogRequest&, auto) {});
    auto& load = control<juce::TextButton> ("ir_a:load");
    load.triggerClick();
    // triggerClick() only posts the click; without this the checks below would run before it
    // happened.
    pumpMessagesFor (20);
    EXPECT_FALSE (load.getClickingTogglesState());
    EXPECT_FALSE (load.getToggleState());
}
} // namespace editor_test
