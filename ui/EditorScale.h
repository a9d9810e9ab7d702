#pragma once

#include <juce_graphics/juce_graphics.h>

namespace amp_ui::editor_scale
{
/** The editor is laid out at 940 x 560 and drawn at one scale for the whole content. */
inline constexpr int baseWidth = 940;
inline constexpr int baseHeight = 560;
inline constexpr float minimum = 0.75f;
inline constexpr float maximum = 2.0f;

/** No text is drawn smaller than 9 pixels at the smallest size, so no font in the editor's
    100 % coordinates is smaller than this. */
inline constexpr float smallestDrawnTextPixels = 9.0f;
inline constexpr float smallestFontHeight = smallestDrawnTextPixels / minimum;

inline float clampScale (float scale) noexcept
{
    return std::isfinite (scale) ? juce::jlimit (minimum, maximum, scale) : 1.0f;
}

/** The largest scale at which the content fits a window of this size (within the limits). */
inline float fitting (int width, int height) noexcept
{
    return clampScale (juce::jmin ((float) width / (float) baseWidth, (float) height / (float) baseHeight));
}

/** Room the host's window takes around the editor on screen: a title bar and, in some hosts
    (Ardour), a row of the host's own controls above it. */
inline constexpr int hostFrameWidth = 16;
inline constexpr int hostFrameHeight = 96;

/** The scale an editor opens at: the saved one, lowered where the window with the host's frame
    would not fit the display's user area (a project saved on a large screen, opened on a
    laptop), so that every control and the resize corner stay on screen. Never below the
    minimum, where the content can no longer be drawn; an empty area changes nothing. */
inline float openingScale (float savedScale, juce::Rectangle<int> userArea) noexcept
{
    const auto saved = clampScale (savedScale);
    if (userArea.isEmpty())
        return saved;
    const auto fittingWidth = (float) (userArea.getWidth() - hostFrameWidth) / (float) baseWidth;
    const auto fittingHeight = (float) (userArea.getHeight() - hostFrameHeight) / (float) baseHeight;
    return juce::jmax (minimum, juce::jmin (saved, fittingWidth, fittingHeight));
}

inline juce::Rectangle<int> sizeAt (float scale) noexcept
{
    return { juce::roundToInt ((float) baseWidth * scale), juce::roundToInt ((float) baseHeight * scale) };
}
} // namespace amp_ui::editor_scale
