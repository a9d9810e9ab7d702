#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace amp_ui
{
/** A piece of a line of text; a name (a file's, without its extension) may give up its middle
    so that the line fits, the rest (a prefix, a reason, a rate) stays whole. */
struct LinePiece
{
    juce::String text;
    bool name = false;
};

using LinePieces = std::vector<LinePiece>;

/** A file name as pieces: the name that may be shortened, and its extension that stays. */
void appendFileName (LinePieces& pieces, const juce::String& fileName);

juce::String wholeLine (const LinePieces& pieces);

/** The line on one line of `width` pixels in `font`: when it is too long, its names lose
    characters from their middle, which an ellipsis replaces, the longest first, until it fits
    or each keeps six (three at each end). A line still too long comes back that short, so that
    what follows the names (the reason, what plays) is cut the least. */
juce::String fitInWidth (const LinePieces& pieces, const juce::Font& font, float width);
} // namespace amp_ui
