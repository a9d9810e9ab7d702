#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace amp_ui::presets
{
/** A folder entry whose name ends in the preset extension (in any letter case). */
struct PresetFolderEntry
{
    juce::String fileName;     // as text, with U+FFFD where the name is not UTF-8
    juce::String name;         // `fileName` without the extension
    bool nameIsValidUtf8 = true;
    bool isFolder = false;     // also a link to one
};

/** The preset candidates in a folder, in the order of their names' bytes; hidden entries (a
    leading dot) and a bare extension are left out. Reads the folder's raw names, because the
    framework's folder scan decodes a name that is not UTF-8 by swallowing the bytes after a
    broken one. Nothing is opened; only links and entries of unknown type are looked up. */
std::vector<PresetFolderEntry> scanPresetFolder (const juce::File& folder);
} // namespace amp_ui::presets
