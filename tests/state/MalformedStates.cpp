/*
 * Makes broken saved states by damaging one valid state in many ways. Some cases spoil the frame
 * (magic, length, total size) and leave the text alone; others edit the decoded text and wrap it
 * again with a matching length, so that the text itself has to be the reason for refusal. The
 * helpers work on copies, so no case affects another, and the random ones use fixed seeds, so a
 * failure can be repeated.
 */
#include "MalformedStates.h"

#include "SavedStateBytes.h"

namespace state_test
{
namespace
{
    juce::MemoryBlock randomBytes (juce::int64 seed, size_t size)
    {
        juce::Random random (seed);
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), size);
        return block;
    }

    // Replaces the first four bytes. The swap stores the number as little-endian on any machine,
    // as the format has it.
    juce::MemoryBlock withMagic (juce::MemoryBlock state, juce::uint32 magic)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (magic);
        state.copyFrom (&littleEndian, 0, 4);
        return state;
    }

    // Keeps the header as it was, so a shortened state still announces the full length. Asking for
    // more than there is gives the whole state.
    juce::MemoryBlock firstBytes (const juce::MemoryBlock& state, size_t size)
    {
        return { state.getData(), juce::jmin (size, state.getSize()) };
    }

    // The valid root with `inner` as its only content.
    juce::String rootAround (const juce::String& validText, const juce::String& inner)
    {
        const auto rootStart = validText.indexOf ("<KESTRUNE_STATE");
        return validText.substring (0, rootStart) + "<KESTRUNE_STATE>" + inner + "</KESTRUNE_STATE>";
    }

    // Frames raw bytes that a juce::String could not carry unchanged. The empty wrap is cut to its
    // 8-byte header, then the text and one zero byte follow: 300 bytes of text make 309 in all,
    // with 300 in the length field.
    juce::MemoryBlock wrapBytes (const juce::MemoryBlock& text)
    {
        auto block = wrapText ({});
        block.setSize (8);
        block.append (text.getData(), text.getSize());
        block.append ("", 1);
        return withLengthField (block, (juce::uint32) text.getSize());
    }

    // The valid text with raw bytes put at the start of the irAPath value.
    juce::MemoryBlock withBytesInText (const juce::String& validText, const char* bytes)
    {
        // The 9 is the length of irAPath=" with its quote, so the cut falls just inside the value.
        // It is a character index used as a byte offset, which holds while the text before it is
        // ASCII.
        const auto cut = (size_t) validText.indexOf ("irAPath=\"") + 9;
        juce::MemoryBlock text (validText.toRawUTF8(), cut);
        text.append (bytes, std::strlen (bytes));
        text.append (validText.toRawUTF8() + cut, validText.getNumBytesAsUTF8() - cut);
        return wrapBytes (text);
    }

    // Elements nested deep, each '<' written as the overlong two-byte sequence C0 BC.
    juce::MemoryBlock deepNestingWithOverlongBrackets (int depth)
    {
        // Each level is four bytes, C0 BC a >, and none is closed. The literal is split before the
        // a, which would otherwise be read as another digit of the hex escape.
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\"?> <KESTRUNE_STATE>";
        for (int i = 0; i < depth; ++i)
            text.write ("\xc0\xbc" "a>", 4);
        return wrapBytes (text.getMemoryBlock());
    }

    // Unlike wrapBytes this adds no closing zero: 300 bytes of tail make 308 in all.
    juce::MemoryBlock afterValidHeader (juce::MemoryBlock tail)
    {
        auto block = wrapText ({});
        block.setSize (8);
        block.append (tail.getData(), tail.getSize());
        return withLengthField (block, (juce::uint32) tail.getSize());
    }
} // namespace

std::vector<MalformedState> malformedStates (const juce::MemoryBlock& valid)
{
    // The edits below search for exact spellings, and String::replace returns the text unchanged
    // when it finds nothing. So `valid` must have an empty irAPath and the PARAM elements with id
    // first, or a case would turn into a proper state.
    const auto validText = decode (valid).text;
    auto otherRoot = validText.replace ("KESTRUNE_STATE", "OTHER_PLUGIN_STATE");

    return {
        { "empty", {} },
        { "header only, 8 bytes", firstBytes (valid, 8) },
        { "header and one character", firstBytes (valid, 9) },
        { "wrong magic", withMagic (valid, stateMagic ^ 1u) },
        { "length 0", withLengthField (valid, 0) },
        { "negative length", withLengthField (valid, 0xfffffff0u) },
        { "length -1", withLengthField (valid, 0xffffffffu) },
        { "valid header, garbage text", wrapText ("this is not XML <<< & at all") },
        { "valid header, binary tail", afterValidHeader (randomBytes (7, 300)) },
        { "text cut in the middle of the XML", firstBytes (valid, valid.getSize() / 2) },
        { "another plug-in's root tag", wrapText (otherRoot) },
        { "nested 100 000 levels deep",
          wrapText (rootAround (validText, juce::String::repeatedString ("<a>", 100000)
                                               + juce::String::repeatedString ("</a>", 100000))) },
        { "more elements than any state holds",
          wrapText (rootAround (validText, juce::String::repeatedString ("<PARAM/>", 1100))) },
        { "not UTF-8", withBytesInText (validText, "\xff\xfe") },
        { "nested deep behind overlong UTF-8 '<'", deepNestingWithOverlongBrackets (100000) },
        { "a processing instruction followed by text inside the root",
          wrapText (validText.replace ("<PARAM id=\"cab_bypass\"", "<?note?>x<PARAM id=\"cab_bypass\"")) },
        { "a document type whose entity expands to elements",
          wrapText (validText.replace ("?> <KESTRUNE_STATE", "?><!DOCTYPE s [<!ENTITY p \"<PARAM/>\">]> <KESTRUNE_STATE")
                        .replace ("<PARAM id=\"cab_bypass\"", "&p;<PARAM id=\"cab_bypass\"")) },
        { "an attribute given twice", wrapText (validText.replace ("id=\"clean_volume\"", "id=\"clean_volume\" value=\"9\"")) },
        { "an attribute given twice, once as base64",
          wrapText (validText.replace ("irAPath=\"\"", "irAPath=\"\" base64:irAPath=\"L3RtcA==\"")) },
        { "random bytes", randomBytes (1, 4096) },
        { "random bytes after the magic", withMagic (randomBytes (2, 512), stateMagic) },
    };
}
} // namespace state_test
