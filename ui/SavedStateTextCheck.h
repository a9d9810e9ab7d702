#pragma once

#include <cstddef>

namespace amp_ui
{
/** Whether the XML text inside wrapped state data (magic, length, text) is fit for the
    framework's XML reader. That reader recurses once per nesting level, so a crafted
    state a few tens of kilobytes deep overflows the stack. Refused: text that is not
    well-formed UTF-8 (an overlong sequence decodes to a '<' that no byte shows) and text
    with more possible element starts than any state of ours holds. Data without a valid
    header pass here; the framework refuses them itself. */
bool isSafeToParse (const void* data, int sizeInBytes);

/** More element starts than this, and the text is refused; a saved state holds about twenty. */
inline constexpr int maxStateElements = 1024;
} // namespace amp_ui
