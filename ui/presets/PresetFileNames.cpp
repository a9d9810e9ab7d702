#include "ui/presets/PresetFileNames.h"

namespace amp_ui::presets
{
namespace
{
    // Reserved on Windows and macOS as well, so a preset folder can be copied anywhere.
    const juce::String reservedCharacters { "/\\:*?\"<>|" };

    juce::String withoutEdgeJunk (juce::String name)
    {
        name = name.trim();
        while (name.startsWithChar ('.'))
            name = name.substring (1).trimStart();
        while (name.endsWithChar ('.') || name.endsWithChar (' '))
            name = name.dropLastCharacters (1);
        return name;
    }
} // namespace

juce::String presetNameForFile (const juce::String& typedName)
{
    juce::String cleaned;
    for (auto character : typedName)
    {
        if (character < 0x20 || character == 0x7f)
            continue;
        cleaned += reservedCharacters.containsChar (character) ? juce::juce_wchar ('_') : character;
    }

    return withoutEdgeJunk (withoutEdgeJunk (cleaned).substring (0, maxPresetNameLength));
}
} // namespace amp_ui::presets
