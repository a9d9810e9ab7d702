#pragma once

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
    bool levelMatch = false;
    float levelMatchGainDb = 0.0f;
    juce::String missingFileName; // a file asked for that was not there
};

/** "IR A: 1x12 Open Ceramic (48000 Hz)" for a stock cabinet; "IR B: name.wav (44100 Hz,
    250 ms)" for a user file, with the level-match gain after the length when that is on;
    "IR B: name.wav missing, playing 1x12 Open Alnico" when the file asked for was not there. */
juce::String irStatusLine (const IRSlotStatus& status);
} // namespace amp_ui
