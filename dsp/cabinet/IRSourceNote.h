#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** Where the IR a slot plays came from, as far as the user needs to know it: a restored
    project may find its file gone or changed, or may play the copy saved with it. */
enum class IRSourceOrigin
{
    stockCabinet,
    userFile,
    userFileChangedSinceSave, // the saved path loaded, but its audio differs from the copy saved with the state
    embeddedCopy,             // the saved path did not load: the copy saved with the state plays
    missingFile               // neither loaded: the slot plays the state's stock choice
};

struct IRSourceNote
{
    IRSourceNote() = default;
    IRSourceNote (IRSourceOrigin from, juce::String name, juce::String why = {}, bool copyDamaged = false)
        : origin (from), fileName (std::move (name)), problem (std::move (why)), embeddedDamaged (copyDamaged)
    {
    }

    IRSourceOrigin origin = IRSourceOrigin::stockCabinet;
    juce::String fileName; // the user file's name with its extension; empty for a stock cabinet

    // Set when `fileName` could not be used: why ("unreadable (not a WAV file)", "could not
    // be read in time", ...), and `origin` then says what the slot plays instead.
    juce::String problem;
    bool embeddedDamaged = false; // a copy saved with the state exists but failed its checks
};
} // namespace amp_dsp
