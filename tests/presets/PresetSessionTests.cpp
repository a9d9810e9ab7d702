// Loading presets through the processor's own state restore, the current preset's name in the
// saved state, and the marker for a setting that left its preset.

#include "ScratchPresetFolder.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanFactoryPresets.h"
#include "ui/presets/PresetSession.h"
#include "ui/presets/PresetState.h"

#include <gtest/gtest.h>

namespace preset_test
{
// The session works on the processor declared before it, so the processor is built first and
// destroyed last of the two.
class PresetLoading : public ::testing::Test
{
protected:
    ScratchPresetFolder scratch;
    CleanAmpProcessor processor;
    amp_ui::presets::PresetSession session { processor };

    // Finds the preset by name and expects an empty problem text, which means success. A failed
    // ASSERT_ leaves only this helper, and the calling test carries on after it.
    void load (const char* name)
    {
        const auto entry = session.getLibrary().find (name);
        ASSERT_TRUE (entry.has_value()) << name;
        ASSERT_EQ (session.load (*entry), "") << name;
    }

    // The value is in the parameter's own units, such as 6000 for post_lpf, and is converted to
    // the 0 to 1 position here.
    void setPlain (const char* id, float value)
    {
        auto* parameter = processor.getValueTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float plain (const char* id) { return processor.getValueTree().getRawParameterValue (id)->load(); }

    juce::MemoryBlock savedState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }
};

TEST_F (PresetLoading, AFactoryPresetSetsEveryParameterAndItsName)
{
    // A new processor already counts as being on "Default", with nothing changed, before any
    // preset is loaded.
    EXPECT_EQ (processor.getPresetName(), "Default");
    EXPECT_FALSE (session.currentSettingDiffers());

    for (const auto& preset : cleanFactoryPresets())
    {
        load (preset.name.toRawUTF8());
        EXPECT_EQ (processor.getPresetName(), preset.name);
        for (const auto& setting : preset.settings)
            EXPECT_NEAR (plain (setting.parameterId), setting.value, 1.0e-4f) << preset.name << ": " << setting.parameterId;
        EXPECT_FALSE (session.currentSettingDiffers()) << preset.name;
    }
}

// The marker comes from comparing values, not from remembering that something was touched, so
// moving a control back clears it again.
TEST_F (PresetLoading, TheMarkerShowsOnceAnySettingDiffersAndGoesOnReload)
{
    load ("Warm Jazz");
    const auto presetTreble = plain ("clean_treble");
    // The preset's treble has to leave room for 3 more, because a value past the end of the range
    // is limited to that end.
    setPlain ("clean_treble", presetTreble + 3.0f);
    EXPECT_TRUE (session.currentSettingDiffers());
    setPlain ("clean_treble", presetTreble); // back to the preset's value
    EXPECT_FALSE (session.currentSettingDiffers());

    // Switches to 1 if the preset has 0 and to 0 otherwise, so this is a change whichever cabinet
    // the preset uses.
    setPlain ("ir_b_stock", plain ("ir_b_stock") == 0.0f ? 1.0f : 0.0f);
    EXPECT_TRUE (session.currentSettingDiffers());
    load ("Warm Jazz");
    EXPECT_FALSE (session.currentSettingDiffers());

    // A setting with no known preset always counts as changed.
    processor.setPresetName ({});
    EXPECT_TRUE (session.currentSettingDiffers());
}

TEST_F (PresetLoading, TheNameTravelsInTheSavedStateAndAnOldStateHasNone)
{
    load ("Surf Spring");
    setPlain ("clean_volume", 6.0f);
    const auto state = savedState();

    // Stands for the project opened again: a second processor that knows nothing but the saved
    // bytes.
    CleanAmpProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getPresetName(), "Surf Spring");
    amp_ui::presets::PresetSession reopenedSession (reopened);
    EXPECT_TRUE (reopenedSession.currentSettingDiffers()); // the project kept its change to the preset

    // A state written before presets existed names none.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // Only the name is taken out, so every setting in the older state is still the one saved
    // above.
    xml->removeAttribute (amp_ui::state_names::presetName);
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (*xml, oldState);
    reopened.setStateInformation (oldState.getData(), (int) oldState.getSize());
    // This processor was on "Surf Spring" a moment ago. A state without a name must clear the old
    // one, or the settings would be shown under a preset they did not come from.
    EXPECT_EQ (reopened.getPresetName(), "");
    EXPECT_FLOAT_EQ (reopened.getValueTree().getRawParameterValue ("clean_volume")->load(), 6.0f);
}

TEST_F (PresetLoading, AUserPresetBringsBackTheSettingItSaved)
{
    setPlain ("clean_volume", 7.5f);
    setPlain ("ir_a_stock", 2.0f);
    setPlain ("post_lpf", 6000.0f);
    ASSERT_TRUE (session.saveCurrent ("Big Room").succeeded());
    // Saving makes the new preset the current one, so the same settings that differed from
    // "Default" now match.
    EXPECT_FALSE (session.currentSettingDiffers());

    // Loading another preset first moves the values away, so the checks after the second load
    // cannot pass on what was left over.
    load ("Default");
    EXPECT_FLOAT_EQ (plain ("clean_volume"), 4.2f);
    load ("Big Room");
    EXPECT_FLOAT_EQ (plain ("clean_volume"), 7.5f);
    EXPECT_FLOAT_EQ (plain ("ir_a_stock"), 2.0f);
    EXPECT_FLOAT_EQ (plain ("post_lpf"), 6000.0f);
    EXPECT_EQ (processor.getPresetName(), "Big Room");

    // The file is a state the plug-in itself restores, as a host would hand it over.
    const auto text = scratch.presetFolder().getChildFile ("Big Room.vcpreset").loadFileAsString();
    // Has no session and no preset folder behind it, so the file's text alone must be enough.
    // copyXmlToBinary wraps it in the form that setStateInformation reads.
    CleanAmpProcessor other;
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    other.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (other.getValueTree().getRawParameterValue ("clean_volume")->load(), 7.5f);
}

TEST_F (PresetLoading, APresetNeitherKeepsNorChangesTheEditorSize)
{
    processor.setEditorScale (1.5f);
    ASSERT_TRUE (session.saveCurrent ("Wide Window").succeeded());
    const auto file = scratch.presetFolder().getChildFile ("Wide Window.vcpreset");
    EXPECT_FALSE (file.loadFileAsString().contains ("editorWidth"));

    // A file written by hand (or by an older save) with a size in it: the size stays the window's.
    file.replaceWithText (file.loadFileAsString().replace ("presetName=", "editorWidth=\"1880\" editorHeight=\"1120\" presetName="));
    // Set to something other than the 1.5 in use at the save, so a size taken from the preset
    // would show as a change here.
    processor.setEditorScale (1.0f);
    load ("Wide Window");
    EXPECT_FLOAT_EQ (processor.getEditorScale(), 1.0f);
}

// The position is looked up from the current preset's name, with 1 for the next entry and -1 for
// the previous one.
TEST_F (PresetLoading, PreviousAndNextStepThroughTheListAndWrapAround)
{
    ASSERT_TRUE (session.saveCurrent ("Zed").succeeded()); // the last in the list
    const auto& factory = cleanFactoryPresets();

    load ("Default");
    EXPECT_EQ (session.neighbour (1)->name, factory[1].name);
    EXPECT_EQ (session.neighbour (-1)->name, "Zed");
    load ("Zed");
    EXPECT_EQ (session.neighbour (1)->name, "Default");

    // A name that is not in the list has no position, so next starts at the first entry and
    // previous at the last.
    processor.setPresetName ("Gone Elsewhere");
    EXPECT_EQ (session.neighbour (1)->name, "Default");
    EXPECT_EQ (session.neighbour (-1)->name, "Zed");
}

TEST_F (PresetLoading, TheArrowsPassOverAPresetThatCannotBeLoaded)
{
    ASSERT_TRUE (session.saveCurrent ("Alpha").succeeded());
    // The hex escape ends at the dot, which is no hex digit, so the name holds the single byte
    // 0xff.
    scratch.writeUnderRawName ("Beta \xff.vcpreset", "<KESTRUNE_STATE/>"); // listed between the two, greyed
    ASSERT_TRUE (session.saveCurrent ("Gamma").succeeded());

    load ("Alpha");
    EXPECT_EQ (session.neighbour (1)->name, "Gamma");
    load ("Gamma");
    EXPECT_EQ (session.neighbour (-1)->name, "Alpha");

    // A project may name it as its preset: the arrows still step from its place.
    const auto beta = juce::String ("Beta ") + juce::String::charToString (0xfffd);
    // Uses the name as the listing shows it, with the replacement character, since that is what
    // the position is found by.
    processor.setPresetName (beta);
    EXPECT_EQ (session.neighbour (1)->name, "Gamma");
    EXPECT_EQ (session.neighbour (-1)->name, "Alpha");
    // The preset cannot be read, so there is nothing to compare the settings with and they count
    // as changed.
    EXPECT_TRUE (session.currentSettingDiffers());
}
} // namespace preset_test
