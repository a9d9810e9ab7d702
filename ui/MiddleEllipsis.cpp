#include "ui/MiddleEllipsis.h"

namespace amp_ui
{
juce::String shortenNameInTheMiddle (const juce::String& text, const juce::String& name, const juce::Font& font,
                                     float width)
{
    const auto fits = [&font, width] (const juce::String& candidate) { return font.getStringWidthFloat (candidate) <= width; };
    const auto at = name.isNotEmpty() ? text.indexOf (name) : -1;
    if (fits (text) || at < 0)
        return text;

    const auto before = text.substring (0, at);
    const auto after = text.substring (at + name.length());
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    // Keep as much of the name as fits, a little more of its start than of its end.
    for (auto kept = name.length() - 1; kept >= 1; --kept)
    {
        const auto end = kept / 2;
        const auto start = kept - end;
        const auto candidate = before + name.substring (0, start) + ellipsis + name.substring (name.length() - end) + after;
        if (fits (candidate))
            return candidate;
    }
    return text;
}
} // namespace amp_ui
