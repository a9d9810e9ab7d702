/*
 * Finds presets by name and lists them as text, both through a library built from the factory
 * presets and the user's preset folder. Each call builds its own library, so the two functions
 * share no state.
 */
#include "PresetChoice.h"
#include "RenderError.h"

#include "plugin/CleanFactoryPresets.h"
#include "ui/presets/PresetLibrary.h"

namespace velmora_render
{
namespace
{
amp_ui::presets::PresetLibrary presetLibrary()
{
    return { { cleanFactoryPresets(), cleanUserPresetFolder() }, juce::Identifier ("KESTRUNE_STATE") };
}
} // namespace

juce::MemoryBlock presetState (const juce::String& name)
{
    const auto library = presetLibrary();
    const auto preset = library.find (name.trim());
    if (! preset)
        throw RenderError ("no preset named '" + name.toStdString() + "' (see --list-presets)");

    // Finding a preset does not mean its state can be read, so this second step has its own error,
    // carrying the library's reason.
    const auto state = library.readState (*preset);
    if (! state.isValid())
        throw RenderError ("preset '" + preset->name.toStdString() + "' cannot be used: " + state.problem.toStdString());
    return state.bytes;
}

juce::String presetListText()
{
    const auto library = presetLibrary();
    const auto listing = library.list();

    juce::String text = "Factory presets:\n";
    bool userHeading = false;
    for (const auto& preset : listing.presets)
    {
        // exchange returns the old flag, so the heading appears once, before the first user
        // preset. This relies on the listing giving factory presets first.
        if (! preset.isFactory && ! std::exchange (userHeading, true))
            text << "User presets (" << library.getCatalogue().userFolder.getFullPathName() << "):\n";
        text << "  " << preset.name;
        if (! preset.isUsable())
            text << "  (cannot be used: " << preset.problem << ")";
        text << "\n";
    }
    // The flag is still false when no user preset came up, and the folder is named all the same.
    if (! userHeading)
        text << "User presets (" << library.getCatalogue().userFolder.getFullPathName() << "): none\n";
    for (const auto& skipped : listing.skipped)
        text << "Not listed: " << skipped.file.getFileName() << " (" << skipped.reason << ")\n";
    return text;
}
} // namespace velmora_render
