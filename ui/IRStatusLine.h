#pragma once

#include "dsp/cabinet/IRSourceNote.h"
#include "ui/MiddleEllipsis.h"

#include <juce_core/juce_core.h>

namespace amp_ui
{
/** What a slot's status line reports. */
struct IRSlotStatus
{
    juce::String prefix;      // "IR A: " or "IR B: "
    juce::String filePath;    // the user file, empty for a stock cabinet
    juce::String displayName; // the loader's name for the slot
    int sampleRate = 0;
    int lengthMs = 0;
    bool loading = false;     // the slot's new IR is not built yet
    bool waitingForAudio = false; // and cannot be, as the host has not prepared the plug-in
    bool levelMatch = false;
    float levelMatchGainDb = 0.0f;
    juce::String missingFileName; // a file asked for that was not there
    amp_dsp::IRSourceNote sourceNote; // where a restored project's slot found its IR
};

/** "IR A: 1x12 Open Ceramic (48000 Hz)" for a stock cabinet; "IR B: name.wav (44100 Hz,
    250 ms)" for a user file, with the level-match gain after the length when that is on;
    "IR B: name.wav missing, playing 1x12 Open Alnico" when the file asked for or saved with
    the project was not there; "IR B: name.wav (embedded copy)" when a restored project plays
    the copy saved with it, and "(changed since saved, ...)" before the details when its file
    no longer holds the audio saved; "IR B: name.wav (loading)" until a chosen file's IR is
    built (the rate and length known before are the previous IR's), "(waiting for audio)"
    instead while the host has not prepared the plug-in, as nothing is built before. A file
    that could not be used names why and what plays instead: "IR B: name.wav unreadable (not
    a WAV file), playing 1x12 Open Alnico", with ", embedded copy damaged" before "playing"
    when the project's copy failed its checks too. */
juce::String irStatusLine (const IRSlotStatus& status);

/** The same line in pieces, its file names marked as names, for fitting it to a label. */
LinePieces irStatusPieces (const IRSlotStatus& status);
} // namespace amp_ui
