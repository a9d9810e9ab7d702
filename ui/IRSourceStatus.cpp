/*
 * Words the origin of a restored slot's IR as a status text, with one switch over the origin.
 */
#include "ui/IRSourceStatus.h"

namespace amp_ui
{
juce::String restoredSourceStatus (const juce::String& prefix, const amp_dsp::IRSourceNote& note,
                                   const juce::String& displayName)
{
    using Origin = amp_dsp::IRSourceOrigin;

    switch (note.origin)
    {
        case Origin::embeddedCopy:             return prefix + note.fileName + " (embedded copy)";
        // Only this case needs displayName, because what plays is not the file named in the note.
        case Origin::missingFile:              return prefix + note.fileName + " missing, playing " + displayName;
        case Origin::userFileChangedSinceSave: return prefix + note.fileName + " (changed since saved)";
        case Origin::stockCabinet:
        case Origin::userFile:
        default:                               return {};
    }
}
} // namespace amp_ui
