#pragma once

#include "ui/presets/ABCompareButtons.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
class AmpPluginProcessorBase;

/** The header's preset bar: previous and next arrows around the current preset's name (a
    marker follows it once the setting differs from the preset), which opens the menu of
    factory and user presets with rename and delete, and a save button. Component IDs:
    "preset:bar", "preset:previous", "preset:name" (with its label "preset:shown"), "preset:next",
    "preset:save". The A/B compare's buttons sit at its right end; its copies are in the menu. */
class PresetBar : public juce::Component,
                  private juce::Timer
{
public:
    explicit PresetBar (AmpPluginProcessorBase& processor);
    ~PresetBar() override;

    void resized() override;

    /** How questions and messages are shown; the system's windows by default. */
    void setDialogs (std::unique_ptr<PresetDialogs> newDialogs);

    /** The menu's fixed items, after the presets (whose IDs are 1 + their place in the list). */
    enum MenuItem { saveItem = 10001, renameItem, deleteItem, copyAToBItem, copyBToAItem };

    presets::PresetSession& getSession() noexcept { return session; }
    ABCompareButtons& getABButtons() noexcept { return abButtons; }

    /** The shown name, marker included. */
    juce::String getShownName() const { return shownName; }

private:
    void timerCallback() override;
    void refreshName();

    void showPresetMenu();
    void handleMenuChoice (int itemId);
    void step (int direction);
    void load (const presets::PresetEntry& preset);
    void askToSave();
    void save (const juce::String& typedName);
    void askToRename (const presets::PresetEntry& preset);
    void askToDelete (const presets::PresetEntry& preset);
    void report (const juce::String& title, const juce::String& problem);

    AmpPluginProcessorBase& processor;
    presets::PresetSession session;
    std::unique_ptr<PresetDialogs> dialogs;
    std::vector<presets::PresetEntry> menuPresets; // the list the open menu shows

    juce::TextButton previousButton { "<" };
    juce::TextButton nameButton;
    juce::Label nameLabel; // over the button: one line, the name cut so that the marker stays
    juce::String shownName;
    juce::TextButton nextButton { ">" };
    juce::TextButton saveButton { "SAVE" };
    ABCompareButtons abButtons { processor };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace amp_ui
