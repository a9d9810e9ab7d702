// Where the editor puts every control, and how the model's list of controls becomes a row.

#include "EditorFixture.h"

namespace editor_test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // Pins the editor's geometry and label styles to literal pixel and colour values, then checks
    // how a list of model controls is turned into a row. The helpers look up a child by component
    // ID and compare its bounds in editor coordinates, either anywhere in the editor or only
    // within the amplifier panel's vertical band. The first group of tests uses the processor's
    // own editor. The second builds a base editor directly from a hand-written control list, so it
    // can try mixes, single controls, mismatched parameters and an empty list.
    struct ExpectedBounds
    {
        const char* componentId;
        Rect bounds;
    };

    void expectBounds (juce::Component& parent, const ExpectedBounds& expected)
    {
        // Searches direct children only and returns the first match, so this helper suits IDs that
        // occur once in the editor.
        auto* child = parent.findChildWithID (expected.componentId);
        // A fatal assertion returns from this helper alone; the caller's loop goes on to its next
        // control.
        ASSERT_NE (child, nullptr) << expected.componentId;
        EXPECT_EQ (child->getBounds(), expected.bounds) << expected.componentId;
        EXPECT_TRUE (child->isVisible()) << expected.componentId;
    }

    /** A model control inside the amplifier panel; the cabinet section may hold a control
        attached to the same parameter. */
    juce::Component* findInAmplifierPanel (juce::Component& editor, const juce::String& componentId)
    {
        // Position tells apart two children with the same ID. The cabinet's ir_b_stock spans 446
        // to 472 and is passed over, while a model choice box at 173 to 203 lies inside the band
        // of 76 to 274.
        for (auto* child : editor.getChildren())
            if (child->getComponentID() == componentId && child->getY() >= 76 && child->getBottom() <= 274)
                return child;
        return nullptr;
    }

    void expectBoundsInAmplifierPanel (juce::Component& editor, const ExpectedBounds& expected)
    {
        auto* child = findInAmplifierPanel (editor, expected.componentId);
        ASSERT_NE (child, nullptr) << expected.componentId;
        EXPECT_EQ (child->getBounds(), expected.bounds) << expected.componentId;
    }
} // namespace

class EditorLayout : public EditorFixture
{
};

TEST_F (EditorLayout, WindowOpensAt940By560AndIsResizable)
{
    EXPECT_EQ (editor->getWidth(), 940);
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorLayout, HeaderAndCabinetControlsSitAtTheirRectangles)
{
    // The cabinet columns mirror each other: the left one starts at 30 and the right one ends at
    // 720 + 190 = 910, which is 30 short of 940. The two status lines leave 330 to 610 free
    // between them, where the buttons at 340 to 462 and 478 to 600 fit on an overlapping row.
    const ExpectedBounds expected[] = {
        { "oversampling:caption", { 650, 38, 270, 14 } },
        { "os_factor", { 650, 10, 90, 26 } },
        { "os_mode", { 748, 10, 172, 26 } },
        { "ir_a_stock", { 30, 446, 190, 26 } },
        { "ir_a:load", { 30, 478, 190, 26 } },
        { "ir_a:status", { 30, 508, 300, 20 } },
        { "ir_blend:caption", { 330, 444, 280, 16 } },
        { "ir_blend", { 330, 460, 280, 38 } },
        { "cab_bypass", { 340, 502, 122, 26 } },
        { "ir_phase_invert", { 478, 502, 122, 26 } },
        { "ir_b_stock", { 720, 446, 190, 26 } },
        { "ir_b:load", { 720, 478, 190, 26 } },
        { "ir_b:status", { 610, 508, 300, 20 } },
    };
    for (const auto& e : expected)
        expectBounds (*editor, e);
}

TEST_F (EditorLayout, TheHeaderControlsShareOneCentreLineClearOfTheSubtitle)
{
    // The preset bar, the oversampling boxes and the sag meter's trough (painted, at 500, 12,
    // 130, 22) sit on the title's centre line; the captions under them on the subtitle's.
    const auto sagTroughCentre = 12 + 22 / 2;
    // The trough's centre is 12 + 11 = 23, and a box at y 10 with height 26 also centres on 10 +
    // 13 = 23.
    for (const char* id : { "preset:bar", "os_factor", "os_mode" })
        EXPECT_EQ (control<juce::Component> (id).getBounds().getCentreY(), sagTroughCentre) << id;

    const auto& caption = control<juce::Label> ("oversampling:caption");
    // Both sides come to 45: 38 + 7 for the caption and 36 + 9 for the subtitle's row.
    EXPECT_EQ (caption.getBounds().getCentreY(), 36 + 18 / 2);

    // The preset bar stays above the subtitle's row, which ends before the sag meter.
    EXPECT_LE (control<juce::Component> ("preset:bar").getBottom(), 36);
}

TEST_F (EditorLayout, SixModelKnobsThenFiveUtilityKnobsInTheirSlots)
{
    const std::pair<const char*, const char*> modelKnobs[] = {
        { "clean_volume", "VOLUME" }, { "clean_treble", "TREBLE" }, { "clean_bass", "BASS" },
        { "clean_reverb", "REVERB" }, { "clean_trem_speed", "TREM SPEED" }, { "clean_trem_intensity", "TREM INTENSITY" },
    };
    for (int i = 0; i < 6; ++i)
    {
        const auto [id, caption] = modelKnobs[i];
        // The row is 940 - 56 = 884 pixels wide, so six slots get 147 each after integer division.
        // A knob is inset by 6 on both sides, giving x = 28 + 6 + 147 * i and a width of 135; the
        // last one starts at 769.
        expectBounds (*editor, { id, { 34 + 147 * i, 120, 135, 134 } });
        // The temporary String lives until the end of this full expression, so the raw pointer
        // stays valid during the call. Keeping the ExpectedBounds in a variable would leave it
        // dangling.
        expectBounds (*editor, { (juce::String (id) + ":caption").toRawUTF8(), { 34 + 147 * i, 98, 135, 22 } });
        EXPECT_EQ (control<juce::Label> (juce::String (id) + ":caption").getText(), caption);
        EXPECT_EQ (control<juce::Slider> (id).getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    const std::pair<const char*, const char*> utilityKnobs[] = {
        { "input_gain", "INPUT" }, { "gate_threshold", "GATE" }, { "post_hpf", "POST HPF" },
        { "post_lpf", "POST LPF" }, { "output_level", "OUTPUT" },
    };
    for (int i = 0; i < 5; ++i)
    {
        const auto [id, caption] = utilityKnobs[i];
        // The same 884 pixels in five slots give 176 each, less 12 for the insets, hence 164. The
        // caption ends at 296 + 18 = 314, exactly where the knob begins.
        expectBounds (*editor, { id, { 34 + 176 * i, 314, 164, 80 } });
        expectBounds (*editor, { (juce::String (id) + ":caption").toRawUTF8(), { 34 + 176 * i, 296, 164, 18 } });
        EXPECT_EQ (control<juce::Label> (juce::String (id) + ":caption").getText(), caption);
    }

    int controlsInAmplifierPanel = 0;
    for (auto* child : editor->getChildren())
    {
        // Hidden children are skipped because the closed tuner lies in the same band and would
        // upset the count.
        if (child->isVisible() && child->getY() >= 76 && child->getBottom() <= 274) // the closed tuner aside
        {
            ++controlsInAmplifierPanel;
            EXPECT_EQ (dynamic_cast<juce::Button*> (child), nullptr) << child->getComponentID();
            EXPECT_EQ (dynamic_cast<juce::ComboBox*> (child), nullptr) << child->getComponentID();
        }
    }
    EXPECT_EQ (controlsInAmplifierPanel, 12); // six knobs, six captions
}

TEST_F (EditorLayout, CaptionsStatusLinesAndValueBoxesHaveTheirStyles)
{
    const struct
    {
        const char* id;
        juce::uint32 colour;
        float fontHeight;
        bool bold;
        juce::Justification justification;
    } labels[] = {
        { "oversampling:caption", 0xff9aa5b1, 12.0f, true, juce::Justification::centredLeft },
        { "ir_blend:caption", 0xff9aa5b1, 12.0f, true, juce::Justification::centred },
        { "ir_a:status", 0xff95a3b3, 12.0f, false, juce::Justification::centredLeft },
        { "ir_b:status", 0xff95a3b3, 12.0f, false, juce::Justification::centredRight },
        { "clean_volume:caption", 0xfff2e8d5, 12.0f, true, juce::Justification::centred },
        { "input_gain:caption", 0xffffffff, 12.0f, true, juce::Justification::centred },
    };
    for (const auto& l : labels)
    {
        auto& label = control<juce::Label> (l.id);
        // Both colours become lower-case ARGB text, so alpha is compared too and a failure prints
        // readable values.
        EXPECT_EQ (hex (label.findColour (juce::Label::textColourId)), hex (juce::Colour (l.colour))) << l.id;
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), l.fontHeight) << l.id;
        EXPECT_EQ (label.getFont().isBold(), l.bold) << l.id;
        EXPECT_EQ (label.getJustificationType(), l.justification) << l.id;
    }

    // Value boxes take the colour of their row's captions: cream for the model knobs, white for
    // the utility knobs.
    EXPECT_EQ (hex (control<juce::Slider> ("clean_bass").findColour (juce::Slider::textBoxTextColourId)), "fff2e8d5");
    EXPECT_EQ (hex (control<juce::Slider> ("post_lpf").findColour (juce::Slider::textBoxTextColourId)), "ffffffff");
}

//==============================================================================
class ModelRow : public ::testing::Test
{
protected:
    // As a fixture member it outlives the editors, which are locals of each test and hold on to
    // it.
    CleanAmpProcessor processor;

    std::unique_ptr<amp_ui::AmpEditorBase> makeEditor (const std::vector<amp_ui::AmpKnobSpec>& modelControls)
    {
        // Constructed directly rather than through createEditorIfNeeded(), so the processor does
        // not record it as its active editor and the tests can simply let it go out of scope.
        return std::make_unique<amp_ui::AmpEditorBase> (processor, "TEST", "test", amp_ui::AmpTheme {}, modelControls);
    }
};

TEST_F (ModelRow, ChoicesComeFirstThenKnobsThenTogglesWhateverTheListOrder)
{
    // In each entry the third value marks a toggle and the fourth a choice; with neither set the
    // control is a knob. The list starts with the knob so that keeping the given order would fail.
    auto editor = makeEditor ({
        { "clean_bass", "BASS" },
        { "ir_b_stock", "CAB B", false, true },
        { "ir_phase_invert", "PHASE", true, false },
        { "cab_bypass", "BYPASS", true, true }, // a toggle wins over a choice
    });

    // Four slots of (940 - 56) / 4 = 221 pixels.
    const ExpectedBounds expected[] = {
        { "ir_b_stock:caption", { 36, 100, 205, 24 } },
        { "ir_b_stock", { 75, 173, 126, 30 } },
        { "clean_bass:caption", { 255, 98, 209, 22 } },
        { "clean_bass", { 255, 120, 209, 134 } },
        { "ir_phase_invert", { 522, 159, 116, 34 } },
        { "cab_bypass", { 743, 159, 116, 34 } },
    };
    // Slots start at 28, 249, 470 and 691. The choice box is 126 wide and centred, 28 + (221 -
    // 126) / 2 = 75; the knob is inset by 6 to 255; the toggles are 116 wide, so 470 + 52 = 522
    // and 691 + 52 = 743. The two toggles keep their order from the list.
    for (const auto& e : expected)
        expectBoundsInAmplifierPanel (*editor, e);

    EXPECT_NE (dynamic_cast<juce::ComboBox*> (findInAmplifierPanel (*editor, "ir_b_stock")), nullptr);
    for (auto* toggleId : { "ir_phase_invert", "cab_bypass" })
    {
        auto* button = dynamic_cast<juce::TextButton*> (findInAmplifierPanel (*editor, toggleId));
        ASSERT_NE (button, nullptr) << toggleId;
        EXPECT_TRUE (button->getClickingTogglesState()) << toggleId;
    }
    // Here the helper's null result is the pass: a toggle gets no separate caption label, even
    // when it is also marked as a choice.
    EXPECT_EQ (findInAmplifierPanel (*editor, "cab_bypass:caption"), nullptr);
}

TEST_F (ModelRow, ASingleControlTakesTheWholeRow)
{
    // One slot spans all 884 pixels. The knob stretches to 884 - 12 = 872, but the box and the
    // button keep their fixed widths and are centred: 28 + (884 - 126) / 2 = 407 and 28 + (884 -
    // 116) / 2 = 412.
    const struct
    {
        amp_ui::AmpKnobSpec modelControl;
        std::vector<ExpectedBounds> expected;
    } cases[] = {
        { { "clean_bass", "BASS" }, { { "clean_bass", { 34, 120, 872, 134 } }, { "clean_bass:caption", { 34, 98, 872, 22 } } } },
        { { "ir_b_stock", "CAB", false, true }, { { "ir_b_stock", { 407, 173, 126, 30 } }, { "ir_b_stock:caption", { 36, 100, 868, 24 } } } },
        { { "cab_bypass", "BYPASS", true, false }, { { "cab_bypass", { 412, 159, 116, 34 } } } },
    };
    for (const auto& c : cases)
    {
        // Scoped to the loop body, so each editor is destroyed before the next one is built on the
        // same processor.
        auto editor = makeEditor ({ c.modelControl });
        for (const auto& e : c.expected)
            expectBoundsInAmplifierPanel (*editor, e);
    }
}

TEST_F (ModelRow, AChoiceBoxListsItsParameterChoicesAndOnlyThose)
{
    // One valid choice, one numeric parameter wrongly marked as a choice, and one ID with no
    // parameter behind it; building the editor must cope with all three.
    auto editor = makeEditor ({
        { "ir_b_stock", "CAB B", false, true },
        { "clean_treble", "NOT A CHOICE", false, true },
        { "no_such_parameter", "MISSING", false, false },
    });

    auto* cabinets = dynamic_cast<juce::ComboBox*> (findInAmplifierPanel (*editor, "ir_b_stock"));
    ASSERT_NE (cabinets, nullptr);
    ASSERT_EQ (cabinets->getNumItems(), 3);
    EXPECT_EQ (cabinets->getItemText (2), "4x12 Closed Heavy");
    // IDs run one ahead of indices, so index 0 has ID 1.
    EXPECT_EQ (cabinets->getItemId (0), 1);
    EXPECT_EQ (cabinets->getSelectedItemIndex(), 1); // attached: the parameter's default

    auto* notAChoice = dynamic_cast<juce::ComboBox*> (findInAmplifierPanel (*editor, "clean_treble"));
    ASSERT_NE (notAChoice, nullptr);
    // A parameter without choices leaves the box empty, yet it still takes its place in the row.
    EXPECT_EQ (notAChoice->getNumItems(), 0);
    EXPECT_TRUE (notAChoice->isVisible());

    // A knob for a parameter the tree does not hold is shown and drives nothing.
    auto* orphan = findInAmplifierPanel (*editor, "no_such_parameter");
    ASSERT_NE (orphan, nullptr);
    EXPECT_TRUE (orphan->isVisible());
}

TEST_F (ModelRow, NoModelControlsLeavesTheRowEmpty)
{
    auto editor = makeEditor ({});
    // The slot width is 884 divided by the number of controls, which has no value for an empty
    // list, so this case needs its own check. Hidden children may still lie in the band.
    for (auto* child : editor->getChildren())
        EXPECT_FALSE (child->isVisible() && child->getY() >= 76 && child->getBottom() <= 274) << child->getComponentID();
    // The utility row does not depend on the model's list and must survive an empty one.
    EXPECT_NE (editor->findChildWithID ("input_gain"), nullptr);
}
} // namespace editor_test
