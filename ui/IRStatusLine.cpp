#include "ui/IRStatusLine.h"

namespace amp_ui
{
namespace
{
    juce::String playingName (const IRSlotStatus& status)
    {
        return status.filePath.isNotEmpty() ? juce::File (status.filePath).getFileName() : status.displayName;
    }

    juce::String signedDecibels (float decibels)
    {
        return (decibels > 0.0f ? "+" : "") + juce::String (decibels, 1) + " dB";
    }
} // namespace

juce::String irStatusLine (const IRSlotStatus& status)
{
    using Origin = amp_dsp::IRSourceOrigin;
    const auto& note = status.sourceNote;

    if (status.missingFileName.isNotEmpty())
        return status.prefix + status.missingFileName + " missing, playing " + playingName (status);
    if (note.problem.isNotEmpty())
        return status.prefix + note.fileName + " " + note.problem + (note.embeddedDamaged ? ", embedded copy damaged" : "")
               + ", playing " + playingName (status) + (note.origin == Origin::embeddedCopy ? " (embedded copy)" : "");
    if (note.origin == Origin::missingFile)
        return status.prefix + note.fileName + " missing, playing " + playingName (status);
    if (note.origin == Origin::embeddedCopy)
        return status.prefix + note.fileName + " (embedded copy)";

    const auto rate = juce::String (status.sampleRate) + " Hz";
    if (status.filePath.isEmpty())
        return status.prefix + status.displayName + " (" + rate + ")";

    if (status.loading)
        return status.prefix + playingName (status) + (status.waitingForAudio ? " (waiting for audio)" : " (loading)");
    auto details = (note.origin == Origin::userFileChangedSinceSave ? "changed since saved, " : "") + rate + ", "
                   + juce::String (status.lengthMs) + " ms";
    if (status.levelMatch)
        details << ", " << signedDecibels (status.levelMatchGainDb);
    return status.prefix + playingName (status) + " (" + details + ")";
}
} // namespace amp_ui
