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
    IRSourceOrigin origin = IRSourceOrigin::stockCabinet;
    juce::String fileName; // the user file's name with its extension; empty for a stock cabinet
};
} // namespace amp_dsp
