/*
 * Runs the preset controls: the arrows, the name with its menu, the save button and the A/B
 * buttons, on top of a session that knows the current preset and its library. Questions to the
 * user go through `dialogs`, whose answers arrive in callbacks; as the bar may be gone by then,
 * each callback checks a SafePointer first. Loads and A/B copies are recorded as undo steps, while
 * saving, renaming and deleting are not. A timer rereads the name and the lit slot, so that
 * changes made elsewhere, such as an undo, show up too.
 */
#include "ui/presets/PresetBar.h"
#include "ui/AmpPluginProcessorBase.h"

namespace amp_ui
{
namespace
{
    using presets::quotedName;

    constexpr int refreshMs = 150;

    // Dimmer than the title's white, so the title stays the brightest thing in the header.
    const juce::Colour nameText { 0xffe6dcc8 };
    const juce::Colour buttonText { 0xffc8c0b4 };
    const juce::Colour nameFill { 0xff1b1e24 };

    const juce::String modifiedMarker { " *" };
    const juce::String noPresetText { "No preset" };

    /** `name` and `marker` on one line of `width` pixels: a long name loses its end, never the marker. */
    juce::String fitted (juce::String name, const juce::String& marker, const juce::Font& font, int width)
    {
        if (font.getStringWidthFloat (name + marker) <= (float) width)
            return name + marker;
        const juce::String ellipsis { "..." };
        // Drops one character at a time until name, dots and marker fit together. If even the dots
        // and marker are too wide, the loop ends on an empty name and they are returned as they
        // are.
        while (name.isNotEmpty() && font.getStringWidthFloat (name + ellipsis + marker) > (float) width)
            name = name.dropLastCharacters (1);
        // Trimming avoids a gap before the dots: a name cut to "Bright " is shown as "Bright...".
        return name.trimEnd() + ellipsis + marker;
    }

    void styleButton (juce::TextButton& button, juce::Colour text, const juce::String& componentId)
    {
        button.setColour (juce::TextButton::textColourOffId, text);
        button.setColour (juce::TextButton::textColourOnId, text);
        button.setComponentID (componentId);
    }
} // namespace

PresetBar::PresetBar (AmpPluginProcessorBase& processorToUse)
    : processor (processorToUse), session (processorToUse), dialogs (makeSystemPresetDialogs())
{
    setComponentID ("preset:bar");

    styleButton (previousButton, buttonText, "preset:previous");
    styleButton (nameButton, nameText, "preset:name");
    styleButton (nextButton, buttonText, "preset:next");
    styleButton (saveButton, buttonText, "preset:save");
    nameButton.setColour (juce::TextButton::buttonColourId, nameFill);
    previousButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    saveButton.setTooltip ("Save the current setting as a user preset");

    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    nameButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { askToSave(); };

    for (auto* button : { &previousButton, &nameButton, &nextButton, &saveButton })
        addAndMakeVisible (*button);
    // The A/B buttons have no dialogs of their own, so their refusals are shown through the bar's.
    abButtons.onProblem = [this] (const juce::String& title, const juce::String& problem) { report (title, problem); };
    addAndMakeVisible (abButtons);

    nameLabel.setComponentID ("preset:shown");
    nameLabel.setColour (juce::Label::textColourId, nameText);
    nameLabel.setFont (juce::Font (13.0f));
    nameLabel.setJustificationType (juce::Justification::centred);
    // A full minimum scale stops the label from squeezing long text, as refreshName shortens it
    // instead.
    nameLabel.setMinimumHorizontalScale (1.0f);
    // The label covers nameButton and draws the name; letting clicks through leaves the button to
    // open the menu.
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    // The bar has no bounds yet, so this text is fitted to no real width; resized fits it again.
    refreshName();
    startTimer (refreshMs);
}

PresetBar::~PresetBar() { stopTimer(); }

void PresetBar::setDialogs (std::unique_ptr<PresetDialogs> newDialogs)
{
    // Null brings back the system dialogs, so `dialogs` is not left empty by it.
    dialogs = newDialogs != nullptr ? std::move (newDialogs) : makeSystemPresetDialogs();
}

void PresetBar::resized()
{
    auto area = getLocalBounds();
    // Pieces are cut from the edges inwards, so the order of the calls sets the layout: previous,
    // name, next, save, A/B. The fixed parts and gaps take 154 pixels, so a bar of 300 leaves 146
    // for the name.
    const auto arrowWidth = 24, saveWidth = 46, gap = 4, abWidth = 42;
    previousButton.setBounds (area.removeFromLeft (arrowWidth));
    abButtons.setBounds (area.removeFromRight (abWidth));
    area.removeFromRight (gap);
    saveButton.setBounds (area.removeFromRight (saveWidth));
    area.removeFromRight (gap + 2);
    nextButton.setBounds (area.removeFromRight (arrowWidth));
    area.removeFromRight (gap);
    area.removeFromLeft (gap);
    nameButton.setBounds (area);
    nameLabel.setBounds (area.reduced (2, 0));
    refreshName();
}

void PresetBar::timerCallback()
{
    refreshName();
    abButtons.refresh();
}

void PresetBar::refreshName()
{
    const auto name = session.getCurrentName().isEmpty() ? noPresetText : session.getCurrentName();
    const auto marker = session.currentSettingDiffers() ? modifiedMarker : juce::String();
    // Kept uncut for the tooltip, whatever the label has room for.
    shownName = name + marker;

    // Only the width inside the label's border is available to the text.
    const auto textWidth = nameLabel.getBorderSize().subtractedFrom (nameLabel.getLocalBounds()).getWidth();
    const auto text = fitted (name, marker, nameLabel.getFont(), textWidth);
    // The timer comes here several times a second, so the label, and the tooltip below, are set
    // only when they differ.
    if (text != nameLabel.getText())
        nameLabel.setText (text, juce::dontSendNotification);
    // The whole name, which the field may have cut, and what a click on it does.
    const auto tooltip = shownName + ": click for the factory and user presets, and to save, rename or delete";
    if (tooltip != nameButton.getTooltip())
        nameButton.setTooltip (tooltip);
}

void PresetBar::showPresetMenu()
{
    const auto listing = session.getLibrary().list();
    // Kept as a member because the choice comes back later as a number, which must point into the
    // list the user saw even if the library has changed since.
    menuPresets = listing.presets;
    const auto current = session.getCurrentPreset();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    bool userHeaderShown = false;
    for (size_t i = 0; i < menuPresets.size(); ++i)
    {
        const auto& preset = menuPresets[i];
        // The exchange returns the old value, so the header is added once, before the first user
        // preset. This relies on the factory presets coming first in the list.
        if (! preset.isFactory && ! std::exchange (userHeaderShown, true))
            menu.addSectionHeader ("User");
        const auto ticked = current && current->name == preset.name;
        // One that cannot be loaded stays in its place, greyed, saying why.
        menu.addItem ((int) i + 1, preset.isUsable() ? preset.name : preset.name + " (" + preset.problem + ")",
                      preset.isUsable(), ticked);
    }
    if (! userHeaderShown)
    {
        menu.addSectionHeader ("User");
        // Disabled lines cannot be chosen, so they can share one number.
        menu.addItem (-1, "(none saved yet)", false);
    }
    for (const auto& skipped : listing.skipped)
        menu.addItem (-1, "Not listed: " + skipped.file.getFileName() + " (" + skipped.reason + ")", false);

    const auto isUserPreset = current && ! current->isFactory;
    menu.addSeparator();
    menu.addItem (saveItem, "Save As...");
    menu.addItem (renameItem, isUserPreset ? "Rename " + quotedName (current->name) + "..." : "Rename...", isUserPreset);
    menu.addItem (deleteItem, isUserPreset ? "Delete " + quotedName (current->name) + "..." : "Delete...", isUserPreset);
    menu.addSeparator();
    menu.addItem (copyAToBItem, "Copy A to B");
    menu.addItem (copyBToAItem, "Copy B to A");

    dialogs->showMenu (nameButton, menu,
                       [bar = juce::Component::SafePointer<PresetBar> (this)] (int itemId)
                       {
                           if (bar != nullptr)
                               bar->handleMenuChoice (itemId);
                       });
}

void PresetBar::handleMenuChoice (int itemId)
{
    // Preset numbers are tested first, so the numbers of the fixed items must lie above any the
    // list can reach.
    if (itemId >= 1 && itemId <= (int) menuPresets.size())
        return load (menuPresets[(size_t) itemId - 1]);

    // Asked again, since the current preset may have changed while the menu was open; the factory
    // test is repeated for the same reason.
    const auto current = session.getCurrentPreset();
    if (itemId == saveItem)
        askToSave();
    else if (itemId == renameItem && current && ! current->isFactory)
        askToRename (*current);
    else if (itemId == deleteItem && current && ! current->isFactory)
        askToDelete (*current);
    else if (itemId == copyAToBItem || itemId == copyBToAItem)
    {
        using Slot = ABCompareButtons::Slot;
        const auto from = itemId == copyAToBItem ? Slot::A : Slot::B;
        // Copy returns its problem without showing it, so it is reported here.
        if (const auto problem = abButtons.copy (from, from == Slot::A ? Slot::B : Slot::A); problem.isNotEmpty())
            report ("Setting not copied", "The setting could not be loaded: " + problem + ".\nNothing was changed.");
        refreshName();
    }
}

void PresetBar::step (int direction)
{
    // Without a neighbour in that direction the click does nothing.
    if (const auto preset = session.neighbour (direction))
        load (*preset);
}

void PresetBar::load (const presets::PresetEntry& preset)
{
    juce::String problem;
    // The load runs inside the recorded change, so a refusal that leaves the setting as it was
    // adds no undo step.
    processor.getUndoHistory().recordSettingChange ("Load preset " + quotedName (preset.name),
                                                    [&] { problem = session.load (preset); });
    if (problem.isNotEmpty())
        report ("Preset not loaded", "The preset " + quotedName (preset.name) + " was not loaded: " + problem
                                         + ".\nNothing was changed.");
    refreshName();
}

void PresetBar::askToSave()
{
    const auto current = session.getCurrentPreset();
    // A factory preset's name is not suggested; the field starts empty for it.
    const auto suggestion = current && ! current->isFactory ? current->name : juce::String();
    dialogs->askForName (*this, "Save Preset", suggestion,
                         [bar = juce::Component::SafePointer<PresetBar> (this)] (const juce::String& typed)
                         {
                             if (bar == nullptr)
                                 return;
                             // The name is checked before anything is written. A refused name is
                             // reported, a free one is saved at once, and one whose file exists
                             // needs a second question.
                             const auto checked = bar->session.getLibrary().checkNewName (typed);
                             if (! checked.succeeded())
                                 return bar->report ("Preset not saved", checked.problem);
                             if (! checked.preset.file.existsAsFile())
                                 return bar->save (typed);
                             // This answer is also asynchronous, so the inner callback tests `bar`
                             // once more and holds its own copy of the typed name.
                             bar->dialogs->confirm (*bar, "Overwrite Preset",
                                                    "A preset named " + quotedName (checked.preset.name)
                                                        + " exists. Replace it with the current setting?",
                                                    "Overwrite", [bar, typed] { if (bar != nullptr) bar->save (typed); });
                         });
}

void PresetBar::save (const juce::String& typedName)
{
    const auto outcome = session.saveCurrent (typedName);
    if (! outcome.succeeded())
        report ("Preset not saved", outcome.problem);
    // Runs after a failure too, so the bar shows what the session now holds.
    refreshName();
}

void PresetBar::askToRename (const presets::PresetEntry& preset)
{
    // The preset is captured by value: handleMenuChoice passes a reference to its local `current`,
    // which is gone by the time the user answers.
    dialogs->askForName (*this, "Rename Preset", preset.name,
                         [bar = juce::Component::SafePointer<PresetBar> (this), preset] (const juce::String& typed)
                         {
                             if (bar == nullptr)
                                 return;
                             const auto outcome = bar->session.rename (preset, typed);
                             if (! outcome.succeeded())
                                 bar->report ("Preset not renamed", outcome.problem);
                             bar->refreshName();
                         });
}

void PresetBar::askToDelete (const presets::PresetEntry& preset)
{
    // The callback copies the preset, as for a rename, so a later change of the current preset
    // cannot redirect the deletion.
    dialogs->confirm (*this, "Delete Preset", "Delete the preset " + quotedName (preset.name) + "? This cannot be undone.",
                      "Delete",
                      [bar = juce::Component::SafePointer<PresetBar> (this), preset]
                      {
                          if (bar == nullptr)
                              return;
                          const auto outcome = bar->session.remove (preset);
                          if (! outcome.succeeded())
                              bar->report ("Preset not deleted", outcome.problem);
                          bar->refreshName();
                      });
}

void PresetBar::report (const juce::String& title, const juce::String& problem)
{
    dialogs->showProblem (*this, title, problem);
}
} // namespace amp_ui
