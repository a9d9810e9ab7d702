/*
 * Builds a slot's status line as pieces, with file names kept apart so that they can be shortened;
 * irStatusLine joins the same pieces into one text. The cases run from a file that could not be
 * used to normal playback and the first match returns, so their order decides what is reported.
 */
#include "ui/IRStatusLine.h"
#include "ui/DecibelText.h"

namespace amp_ui
{
namespace
{
    /** What plays: the user file's name, which may be shortened, or the loader's name. */
    void appendPlaying (LinePieces& pieces, const IRSlotStatus& status)
    {
        if (status.filePath.isNotEmpty())
            appendFileName (pieces, juce::File (status.filePath).getFileName());
        else
            pieces.push_back ({ status.displayName });
    }

    /** "NAME missing, playing ..." and "NAME unreadable (why), playing ...". */
    LinePieces fallbackLine (const IRSlotStatus& status, const juce::String& fileName, const juce::String& whatHappened)
    {
        LinePieces pieces { { status.prefix } };
        appendFileName (pieces, fileName);
        pieces.push_back ({ " " + whatHappened + ", playing " });
        appendPlaying (pieces, status);
        return pieces;
    }
} // namespace

LinePieces irStatusPieces (const IRSlotStatus& status)
{
    using Origin = amp_dsp::IRSourceOrigin;
    const auto& note = status.sourceNote;

    // Tested first, so a file just found missing outranks whatever the restore note says.
    if (status.missingFileName.isNotEmpty())
        return fallbackLine (status, status.missingFileName, "missing");
    if (note.problem.isNotEmpty())
    {
        // With the problem "unreadable (not a WAV file)" and a damaged copy this reads "name.wav
        // unreadable (not a WAV file), embedded copy damaged, playing ...".
        auto pieces = fallbackLine (status, note.fileName, note.problem + (note.embeddedDamaged ? ", embedded copy damaged" : ""));
        // The suffix follows the name of what plays, not the name of the file that failed.
        if (note.origin == Origin::embeddedCopy)
            pieces.push_back ({ " (embedded copy)" });
        return pieces;
    }
    if (note.origin == Origin::missingFile)
        return fallbackLine (status, note.fileName, "missing");

    LinePieces pieces { { status.prefix } };
    // Returns before the loading test, so a copy's line is the same while its IR is still being
    // built.
    if (note.origin == Origin::embeddedCopy)
    {
        appendFileName (pieces, note.fileName);
        pieces.push_back ({ " (embedded copy)" });
        return pieces;
    }

    const auto rate = juce::String (status.sampleRate) + " Hz";
    if (status.filePath.isEmpty())
    {
        pieces.push_back ({ status.displayName + " (" + rate + ")" });
        return pieces;
    }

    appendPlaying (pieces, status);
    if (status.loading)
    {
        pieces.push_back ({ status.waitingForAudio ? " (waiting for audio)" : " (loading)" });
        return pieces;
    }
    // For a changed file with level match on, the details read "changed since saved, 44100 Hz, 250
    // ms, -1.5 dB".
    auto details = (note.origin == Origin::userFileChangedSinceSave ? "changed since saved, " : "") + rate + ", "
                   + juce::String (status.lengthMs) + " ms";
    if (status.levelMatch)
        details << ", " << signedDecibelText (status.levelMatchGainDb);
    pieces.push_back ({ " (" + details + ")" });
    return pieces;
}

juce::String irStatusLine (const IRSlotStatus& status) { return wholeLine (irStatusPieces (status)); }
} // namespace amp_ui
