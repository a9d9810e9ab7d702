/*
 * Writes and reads the saved-state layout by hand: magic in bytes 0 to 3, length in bytes 4 to 7,
 * both little-endian, then the text and a zero. Editing an attribute goes through decode, the XML
 * tree and wrapText, so the length field fits the new text. withLengthField changes the length
 * alone, which lets a test make field and text disagree.
 */
#include "SavedStateBytes.h"

namespace state_test
{
namespace
{
    juce::uint32 readLittleEndian (const juce::MemoryBlock& block, size_t offset)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    }
} // namespace

juce::MemoryBlock wrapText (const juce::String& text, juce::uint32 magic)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    const auto utf8Size = text.getNumBytesAsUTF8();
    out.writeInt ((int) magic);
    out.writeInt ((int) utf8Size);
    out.write (text.toRawUTF8(), utf8Size);
    out.writeByte (0);
    // The stream may grow the block beyond what was written; flushing trims it to the exact size
    // before it is returned.
    out.flush();
    return block;
}

juce::MemoryBlock withLengthField (juce::MemoryBlock state, juce::uint32 lengthField)
{
    jassert (state.getSize() >= 8);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (lengthField);
    state.copyFrom (&littleEndian, 4, 4);
    return state;
}

juce::MemoryBlock withRootAttribute (const juce::MemoryBlock& state, const juce::String& name,
                                     const juce::String& value)
{
    auto root = rootOf (state);
    jassert (root != nullptr);
    root->setAttribute (name, value);
    return wrapText (root->toString (juce::XmlElement::TextFormat().singleLine()));
}

DecodedState decode (const juce::MemoryBlock& state)
{
    DecodedState decoded;
    // Too short for both header fields: the defaults go back, and their empty text makes rootOf
    // return null.
    if (state.getSize() < 8)
        return decoded;

    decoded.magic = readLittleEndian (state, 0);
    decoded.lengthField = readLittleEndian (state, 4);

    // A length field larger than the block is cut to what is there: 12 bytes claiming 100 give 4
    // bytes of text.
    const auto textBytes = juce::jmin ((size_t) decoded.lengthField, state.getSize() - 8);
    const auto* text = static_cast<const char*> (state.getData()) + 8;
    decoded.text = juce::String::fromUTF8 (text, (int) textBytes);
    // The size is compared first, which keeps the index in the next condition inside the block.
    // Five bytes of text need exactly 14 bytes.
    decoded.zeroTerminated = state.getSize() == 8 + (size_t) decoded.lengthField + 1
                          && text[decoded.lengthField] == 0;
    return decoded;
}

std::unique_ptr<juce::XmlElement> rootOf (const juce::MemoryBlock& state)
{
    return juce::parseXML (decode (state).text);
}
} // namespace state_test
