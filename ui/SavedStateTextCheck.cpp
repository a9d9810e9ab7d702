/*
 * Screens the text inside a block of state data before it reaches the XML reader. isSafeToParse()
 * finds the text behind an 8-byte header, checks its encoding, then counts possible element
 * starts. The order matters: the count looks at raw bytes, which show every '<' only once overlong
 * sequences are ruled out.
 */
#include "ui/SavedStateTextCheck.h"

#include <juce_core/juce_core.h>

namespace amp_ui
{
namespace
{
    // No stray continuation bytes, no truncated or overlong sequences, nothing past U+10FFFF.
    bool isWellFormedUtf8 (const unsigned char* text, size_t numBytes)
    {
        for (size_t i = 0; i < numBytes;)
        {
            const auto lead = text[i];
            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            int extraBytes = 0;
            juce::uint32 smallest = 0;
            if ((lead & 0xe0) == 0xc0)
                extraBytes = 1, smallest = 0x80;
            else if ((lead & 0xf0) == 0xe0)
                extraBytes = 2, smallest = 0x800;
            else if ((lead & 0xf8) == 0xf0)
                extraBytes = 3, smallest = 0x10000;
            else
                return false;

            // i is below numBytes, so the subtraction cannot wrap; the sequence needs extraBytes +
            // 1 bytes.
            if (numBytes - i <= (size_t) extraBytes)
                return false;

            auto codePoint = (juce::uint32) (lead & (0x3f >> extraBytes));
            for (int k = 1; k <= extraBytes; ++k)
            {
                const auto next = text[i + (size_t) k];
                if ((next & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (next & 0x3f);
            }

            // The bytes 0xC0 0xBC decode to 0x3C, a '<' spread over two bytes; that is below 0x80
            // and so refused.
            if (codePoint < smallest || codePoint > 0x10ffff)
                return false;

            i += (size_t) extraBytes + 1;
        }
        return true;
    }

    // Every element begins with a '<' that does not begin "</"; their count bounds the depth.
    bool hasFewElementStarts (const unsigned char* text, size_t numBytes)
    {
        // Declarations and comments count as well, so the total may exceed the number of elements
        // but not fall short of it. 1024 starts pass; the 1025th refuses the text.
        int starts = 0;
        for (size_t i = 0; i < numBytes; ++i)
            if (text[i] == '<' && (i + 1 == numBytes || text[i + 1] != '/') && ++starts > maxStateElements)
                return false;
        return true;
    }
} // namespace

bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true;

    // The same text the framework reads: the length field, cut to the data.
    const auto lengthField = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (lengthField <= 0)
        return true;

    const auto* text = static_cast<const unsigned char*> (data) + 8;
    // With 100 bytes of data and a length field of 500, 92 bytes are checked.
    const auto numBytes = (size_t) juce::jmin (sizeInBytes - 8, lengthField);
    return isWellFormedUtf8 (text, numBytes) && hasFewElementStarts (text, numBytes);
}
} // namespace amp_ui
