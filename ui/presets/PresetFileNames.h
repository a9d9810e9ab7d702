#pragma once

#include <juce_core/juce_core.h>

namespace amp_ui::presets
{
/** User preset files end in this: the folder scan lists ours only, never some other
    program's ".xml", while the content stays plain XML that a text editor opens. */
inline const char* const presetFileExtension = ".vcpreset";

/** Longest preset name, in characters; the file name stays far below any file system's limit. */
inline constexpr int maxPresetNameLength = 64;

/** The name a typed preset name becomes, which is also its file's name without the
    extension: path separators and the characters some file systems reserve become '_',
    control characters go, leading dots (hidden files, "..") and trailing dots and spaces
    are dropped, and the rest is cut to maxPresetNameLength. Empty when nothing usable is left. */
juce::String presetNameForFile (const juce::String& typedName);

/** A file name's bytes as a person reads them. */
struct FileNameText
{
    juce::String text;
    bool isValidUtf8 = true; // false when some bytes had to be replaced
};

/** Decodes a file name as UTF-8, the encoding file names have here. A byte sequence that is
    not UTF-8 (a name from a system with another encoding, a damaged disk) becomes one U+FFFD
    for each of its maximal broken parts, so it never swallows the characters after it. */
FileNameText textOfFileNameBytes (const char* bytes, size_t numBytes);
} // namespace amp_ui::presets
