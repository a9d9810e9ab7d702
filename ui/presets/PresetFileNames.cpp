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

    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }

    /** The length of the well-formed UTF-8 sequence at `text`, or 0; `broken` is how many of
        its bytes form a valid start (at least 1), to be replaced by one character. */
    size_t sequenceLength (const unsigned char* text, size_t available, size_t& broken) noexcept
    {
        const auto lead = text[0];
        broken = 1;
        if (lead < 0x80)
            return 1;

        // The ranges of the second byte rule out overlong forms, surrogates and code points past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3, low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4, low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
        else
            return 0;

        for (size_t k = 1; k < length; ++k)
        {
            const auto next = k < available ? text[k] : (unsigned char) 0;
            const auto fits = k == 1 ? (next >= low && next <= high) : isContinuation (next);
            if (k >= available || ! fits)
                return 0;
            broken = k + 1;
        }
        return length;
    }
} // namespace

FileNameText textOfFileNameBytes (const char* bytes, size_t numBytes)
{
    const auto* text = reinterpret_cast<const unsigned char*> (bytes);
    FileNameText result;
    juce::String decoded;
    size_t validFrom = 0;
    for (size_t i = 0; i < numBytes;)
    {
        size_t broken = 1;
        if (const auto length = sequenceLength (text + i, numBytes - i, broken))
        {
            i += length;
            continue;
        }
        decoded += juce::String::fromUTF8 (bytes + validFrom, (int) (i - validFrom));
        decoded += juce::String::charToString (replacementCharacter);
        result.isValidUtf8 = false;
        i += broken;
        validFrom = i;
    }
    result.text = result.isValidUtf8 ? juce::String::fromUTF8 (bytes, (int) numBytes)
                                     : decoded + juce::String::fromUTF8 (bytes + validFrom, (int) (numBytes - validFrom));
    return result;
}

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
