#pragma once

#include <cstddef>

namespace juce
{
class XmlElement;
}

// Checks on saved-state input that the framework's reading does not make.
namespace amp_ui
{
/** Whether the XML text inside wrapped state data (magic, length, text) is fit for the
    framework's XML reader. That reader recurses once per nesting level, so a crafted
    state a few tens of kilobytes deep overflows the stack. Refused: text that is not
    well-formed UTF-8 (an overlong sequence or a stray continuation byte decodes to a '<'
    that no byte shows), text with more possible element starts than any state of ours
    holds, and text with a processing instruction after the leading declaration or with a
    document type. Data without a valid header pass here; the framework refuses them. */
bool isSafeToParse (const void* data, int sizeInBytes);

/** False when an element repeats an attribute name (well-formed XML never does), counting
    "base64:x" as "x". The framework's tree would keep both, read the first and write the
    last, so a save made after restoring such a state would not bring back what it held. */
bool hasUniqueAttributeNames (const juce::XmlElement& root);

/** More element starts than this, and the text is refused; a saved state holds about twenty. */
inline constexpr int maxStateElements = 1024;
} // namespace amp_ui
