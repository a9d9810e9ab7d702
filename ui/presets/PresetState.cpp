/*
 * Turns preset text into state bytes the processor can restore, and state bytes back into preset
 * text. Text from outside passes through one chain of checks, is parsed, stripped of what belongs
 * to the window or project, and written out again, so the resulting bytes come from the parsed
 * tree and not from the original text. A separate check judges a file from its first bytes and
 * stays silent whenever those cannot settle the matter. Failures come back as a problem text or an
 * empty block, and a state is valid exactly when its problem is empty.
 */
#include "ui/presets/PresetState.h"
#include "ui/SavedStateInputChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cctype>
#include <string_view>

namespace amp_ui::presets
{
namespace
{
    // The framework's wrapping: magic, text length, text, a zero byte.
    constexpr juce::uint32 stateMagic = 0x21324356;
    // Four bytes of magic and four of length, so the text begins at offset 8.
    constexpr size_t stateHeaderBytes = 8;

    // The input check and the framework's parser both take wrapped bytes, so raw file text gets
    // the header first. A text of 100 bytes becomes 109: 8 of header, the text and the closing
    // zero. The flush trims the block to what was written before its size is used.
    juce::MemoryBlock wrapText (const juce::MemoryBlock& text)
    {
        juce::MemoryBlock wrapped;
        juce::MemoryOutputStream out (wrapped, false);
        out.writeInt ((int) stateMagic);
        out.writeInt ((int) text.getSize());
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        out.flush();
        return wrapped;
    }

    CheckedState wrapXml (const juce::XmlElement& root)
    {
        CheckedState state;
        juce::AudioProcessor::copyXmlToBinary (root, state.bytes);
        return state;
    }

    // The problem must not be empty, or the result would count as valid with no bytes in it.
    CheckedState refused (const juce::String& problem) { return { {}, problem }; }

    const char* const emptyFile = "the file is empty";
    const char* const notXml = "the file is not a preset: it is not XML, or it is cut short";

    juce::String otherRoot (const juce::String& tagName)
    {
        return "the file is not a preset of this plug-in (its XML is <" + tagName + ">)";
    }

    bool isAsciiSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
    // for bytes past ASCII.
    bool isNameCharacter (char c) noexcept
    {
        return std::isalnum ((unsigned char) c) || c == '_' || c == ':' || c == '-' || c == '.';
    }

    void removeWindowAttributes (juce::XmlElement& root)
    {
        for (const auto* name : state_names::windowAttributes)
            root.removeAttribute (*name);
    }

    void removeProjectChildren (juce::XmlElement& root)
    {
        for (const auto* tag : state_names::projectChildren)
            root.deleteAllChildElementsWithTagName (tag->toString());
    }

    // The order counts: the raw bytes are checked before the parser sees them, and the tree is
    // checked before it is edited. A null `presetName` keeps the name the text holds; otherwise
    // the given name replaces it, so a preset goes by the name passed in and not by what its text
    // says.
    CheckedState checkedSettingText (const juce::MemoryBlock& xmlText, const juce::Identifier& stateType,
                                     const juce::String* presetName)
    {
        if (xmlText.isEmpty())
            return refused (emptyFile);

        const auto wrapped = wrapText (xmlText);
        if (! isSafeToParse (wrapped.getData(), (int) wrapped.getSize()))
            return refused ("the file is not a preset: its text is not UTF-8 XML of the kind a preset holds");

        const auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize());
        if (xml == nullptr)
            return refused (notXml);
        if (! xml->hasTagName (stateType.toString()))
            return refused (otherRoot (xml->getTagName()));
        if (! hasUniqueAttributeNames (*xml))
            return refused ("the file is damaged: an element repeats an attribute");

        if (presetName != nullptr)
            xml->setAttribute (state_names::presetName, *presetName);
        removeWindowAttributes (*xml);
        removeProjectChildren (*xml);
        return wrapXml (*xml);
    }
} // namespace

juce::String quotedName (const juce::String& name)
{
    // fromUTF8 is needed because juce::String expects plain ASCII from an ordinary char pointer.
    return juce::String::fromUTF8 ("\xe2\x80\x9c") + name + juce::String::fromUTF8 ("\xe2\x80\x9d");
}

CheckedState stateForFactoryPreset (const FactoryPreset& preset, const juce::Identifier& stateType)
{
    juce::XmlElement root (stateType);
    root.setAttribute (state_names::irAPath, juce::String());
    root.setAttribute (state_names::irBPath, juce::String());
    root.setAttribute (state_names::presetName, preset.name);
    // Values are written in the parameter's own units, not normalised; a parameter the preset does
    // not list gets no child.
    for (const auto& setting : preset.settings)
    {
        auto* parameter = root.createNewChildElement (state_names::parameter);
        parameter->setAttribute (state_names::parameterId, setting.parameterId);
        parameter->setAttribute (state_names::parameterValue, (double) setting.value);
    }
    return wrapXml (root);
}

CheckedState stateFromPresetText (const juce::MemoryBlock& xmlText, const juce::Identifier& stateType,
                                  const juce::String& presetName)
{
    return checkedSettingText (xmlText, stateType, &presetName);
}

CheckedState stateFromSettingText (const juce::MemoryBlock& xmlText, const juce::Identifier& stateType)
{
    return checkedSettingText (xmlText, stateType, nullptr);
}

// An empty result means only that no objection was found, not that the file will load.
juce::String problemAtPresetTextStart (const void* start, size_t numBytes, const juce::Identifier& stateType)
{
    if (numBytes == 0)
        return emptyFile;

    const std::string_view text (static_cast<const char*> (start), numBytes);
    size_t at = 0;
    const auto skipSpace = [&] { while (at < text.size() && isAsciiSpace (text[at])) ++at; };

    skipSpace();
    if (at == text.size())
        return {}; // only spaces so far
    // A byte past ASCII may be a space the reader skips; anything else must open markup.
    if ((unsigned char) text[at] >= 0x80)
        return {};
    if (text[at] != '<')
        return notXml;

    if (text.substr (at, 5) == "<?xml")
    {
        // A declaration whose end lies past the bytes read gives no verdict.
        const auto end = text.find ("?>", at);
        if (end == std::string_view::npos)
            return {};
        at = end + 2;
        skipSpace();
    }

    // Only a plain element start says what the root is; comments, instructions and a
    // document type are left to the load.
    if (at + 1 >= text.size() || text[at] != '<' || ! (std::isalpha ((unsigned char) text[at + 1]) || text[at + 1] == '_'))
        return {};
    auto nameEnd = at + 1;
    while (nameEnd < text.size() && isNameCharacter (text[nameEnd]))
        ++nameEnd;
    // If the bytes stop after "<Pre", the tag could still be "Preset", so a mismatch must not be
    // reported yet.
    if (nameEnd == text.size())
        return {}; // the name may go on past what was read

    // For "<Foo>" at offset 0 the name ends at 4, which gives a length of 3 without the bracket.
    const auto tagName = juce::String::fromUTF8 (text.data() + at + 1, (int) (nameEnd - at - 1));
    return tagName == stateType.toString() ? juce::String() : otherRoot (tagName);
}

juce::MemoryBlock presetTextFromState (const juce::MemoryBlock& stateBytes)
{
    // Ensures that the magic and the length can both be read, and that at least one byte follows
    // them.
    if (stateBytes.getSize() <= stateHeaderBytes)
        return {};
    const auto* data = static_cast<const char*> (stateBytes.getData());
    if (juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (data + 4);
    // The stored length is not taken on trust: it must fit in the block behind the header. The
    // closing zero is not required, and is never part of the result.
    if (length == 0 || stateHeaderBytes + length > stateBytes.getSize())
        return {};
    return { data + stateHeaderBytes, length };
}

juce::MemoryBlock presetTextFromProcessorState (const juce::MemoryBlock& stateBytes)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (stateBytes.getData(), (int) stateBytes.getSize());
    if (xml == nullptr)
        return {};
    removeWindowAttributes (*xml);
    removeProjectChildren (*xml);
    // Wrapping the edited tree and unwrapping it again gives the text in the form the framework
    // itself writes.
    return presetTextFromState (wrapXml (*xml).bytes);
}
} // namespace amp_ui::presets
