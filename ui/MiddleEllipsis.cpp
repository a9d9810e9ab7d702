/*
 * Splits a line into pieces and shortens the ones marked as names until the line fits.
 * appendFileName() marks the pieces; fitInWidth() removes one character per pass and measures the
 * whole line again.
 */
#include "ui/MiddleEllipsis.h"

namespace amp_ui
{
void appendFileName (LinePieces& pieces, const juce::String& fileName)
{
    const auto dot = fileName.lastIndexOfChar ('.');
    // Without a dot the index is -1, and with only a leading dot it is 0; either way the whole
    // text becomes the name. "cab.v2.wav" splits into "cab.v2" and ".wav".
    if (dot <= 0)
        return pieces.push_back ({ fileName, true });
    pieces.push_back ({ fileName.substring (0, dot), true });
    pieces.push_back ({ fileName.substring (dot) });
}

juce::String wholeLine (const LinePieces& pieces)
{
    juce::String line;
    for (const auto& piece : pieces)
        line << piece.text;
    return line;
}

namespace
{
    constexpr int fewestKept = 6;

    // A little more of a name's start than of its end.
    juce::String shortened (const juce::String& name, int kept)
    {
        if (kept >= name.length())
            return name;
        // An odd count favours the start: 7 kept gives 4 characters, the ellipsis and 3.
        const auto end = kept / 2;
        return name.substring (0, kept - end) + juce::String::charToString ((juce::juce_wchar) 0x2026)
               + name.substring (name.length() - end);
    }
} // namespace

juce::String fitInWidth (const LinePieces& pieces, const juce::Font& font, float width)
{
    std::vector<int> kept;
    for (const auto& piece : pieces)
        kept.push_back (piece.text.length());

    const auto lineWithKept = [&]
    {
        juce::String line;
        for (size_t i = 0; i < pieces.size(); ++i)
            line << (pieces[i].name ? shortened (pieces[i].text, kept[i]) : pieces[i].text);
        return line;
    };

    auto line = wholeLine (pieces);
    while (font.getStringWidthFloat (line) > width)
    {
        // The longest name left gives up a character; a few at each end still tell which file it is.
        size_t longest = pieces.size();
        // An index of pieces.size() means none found. The strict comparison picks the earlier name
        // on a tie, so two names of equal length shrink in turn.
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].name && kept[i] > fewestKept && (longest == pieces.size() || kept[i] > kept[longest]))
                longest = i;
        if (longest == pieces.size())
            break;
        --kept[longest];
        line = lineWithKept();
    }
    return line;
}
} // namespace amp_ui
