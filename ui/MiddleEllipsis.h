#pragma once

#include <juce_graphics/juce_graphics.h>

namespace amp_ui
{
/** `text` on one line of `width` pixels in `font`: when it is too long, `name` (where it first
    appears in the text) loses characters from its middle, which an ellipsis replaces, so that
    what comes before and after it (a slot's prefix, an IR's rate and length) stays whole. A
    text without the name, or too long even with one character of it left, is returned as it is. */
juce::String shortenNameInTheMiddle (const juce::String& text, const juce::String& name, const juce::Font& font,
                                     float width);
} // namespace amp_ui
