#pragma once

#include <juce_graphics/juce_graphics.h>

namespace amp_ui::header_layout
{
/** The header's controls (preset bar, sag meter, oversampling boxes) share the title's centre
    line; the captions under them share the subtitle's. */
inline constexpr int centreLine = 23;
inline constexpr int captionTop = 38;
inline constexpr int captionHeight = 14;

inline juce::Rectangle<int> centredOnLine (int x, int width, int height)
{
    return { x, centreLine - height / 2, width, height };
}

inline juce::Rectangle<int> captionUnder (int x, int width) { return { x, captionTop, width, captionHeight }; }

/** The subtitle ends short of the sag meter. */
inline const juce::Rectangle<int> subtitleArea { 52, 36, 440, 18 };
inline const juce::Rectangle<int> sagTrough = centredOnLine (500, 130, 22);
/** What the editor's timer repaints: the trough, its caption and its reading. */
inline const juce::Rectangle<int> sagMeterArea { 496, 8, 138, 48 };
} // namespace amp_ui::header_layout
