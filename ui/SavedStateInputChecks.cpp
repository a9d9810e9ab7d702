#include "ui/SavedStateInputChecks.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <unordered_set>
#include <vector>

namespace amp_ui
{
namespace
{
    // UTF-8 as the framework reads it: no stray continuation bytes, no truncated or overlong
    // sequences, any of which can decode to a plain ASCII character such as '<'. A lead
    // byte from 0xf0 up starts four bytes, as in the framework's reader. (Saves are ASCII:
    // the framework writes every other character as a numeric reference.)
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
            else if (lead >= 0xf0)
                extraBytes = 3, smallest = 0x10000;
            else
                return false;

            if (numBytes - i <= (size_t) extraBytes)
                return false;

            auto codePoint = (juce::uint32) (lead & (0x7f >> extraBytes));
            for (int k = 1; k <= extraBytes; ++k)
            {
                const auto next = text[i + (size_t) k];
                if ((next & 0xc0) != 0x80)
                    return false;
                codePoint = (codePoint << 6) | (next & 0x3f);
            }

            if (codePoint < smallest)
                return false;

            i += (size_t) extraBytes + 1;
        }
        return true;
    }

    // Every element begins with a '<' that does not begin "</"; their count bounds the depth.
    bool hasFewElementStarts (const unsigned char* text, size_t numBytes)
    {
        int starts = 0;
        for (size_t i = 0; i < numBytes; ++i)
            if (text[i] == '<' && (i + 1 == numBytes || text[i + 1] != '/') && ++starts > maxStateElements)
                return false;
        return true;
    }
    bool startsWithIgnoringCase (const unsigned char* text, size_t numBytes, const char* word)
    {
        const auto length = std::strlen (word);
        if (numBytes < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) text[i]) != (juce::juce_wchar) word[i])
                return false;
        return true;
    }

    // A saved state is a declaration and one element. Two other constructs the reader
    // mishandles are refused: a processing instruction inside an element followed by text
    // makes it loop forever, and a document type may define entities that each expand to
    // any number of elements.
    bool hasOnlyTheLeadingDeclaration (const unsigned char* text, size_t numBytes)
    {
        size_t start = 0;
        while (start < numBytes && juce::CharacterFunctions::isWhitespace ((char) text[start]))
            ++start;

        for (size_t i = start; i + 1 < numBytes; ++i)
        {
            if (text[i] != '<')
                continue;
            if (text[i + 1] == '?' && i != start)
                return false;
            if (text[i + 1] == '!' && startsWithIgnoringCase (text + i + 2, numBytes - i - 2, "DOCTYPE"))
                return false;
        }
        return true;
    }

    const char* const base64Prefix = "base64:";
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
    const auto numBytes = (size_t) juce::jmin (sizeInBytes - 8, lengthField);
    return isWellFormedUtf8 (text, numBytes) && hasFewElementStarts (text, numBytes)
        && hasOnlyTheLeadingDeclaration (text, numBytes);
}

bool hasUniqueAttributeNames (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending { &root };
    std::unordered_set<std::string> names;

    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();

        names.clear();
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            // The tree reads "base64:x" as a property named "x".
            auto name = element->getAttributeName (i);
            if (name.startsWith (base64Prefix))
                name = name.substring ((int) std::strlen (base64Prefix));
            if (! names.insert (name.toStdString()).second)
                return false;
        }

        for (const auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.push_back (child);
    }
    return true;
}
} // namespace amp_ui
