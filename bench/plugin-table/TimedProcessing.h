#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Speed of one prepared processor on one input, as a host would drive it. */
struct Speed
{
    double timesRealTime = 0.0;
    double percentOfOneCore() const { return timesRealTime > 0.0 ? 100.0 / timesRealTime : 0.0; }
};

/** Prepares `processor` (non-realtime, so that the first block waits for the cabinet IRs
    as a bounce does), runs half a second untimed, then times `input` in blocks of
    `blockSize`, going on through the input until `minimumSeconds` of wall time are measured. */
Speed timeProcessing (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, double sampleRate,
                      int blockSize, double minimumSeconds);
