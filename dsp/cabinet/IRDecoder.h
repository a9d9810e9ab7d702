#pragma once

#include "dsp/cabinet/IRRequest.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace amp_dsp
{
/** A decoded IR at its source's own rate: one or two channels, at most two seconds. */
struct LoadedIR
{
    juce::AudioBuffer<float> buffer;
    double nativeRate = 0.0;
    juce::String name;
};

/** Decodes a request (stock cabinet or user file) on the loader's worker. False, with
    `result` unspecified, when the source cannot be used. */
bool loadIRBuffer (const IRRequest& request, LoadedIR& result);

/** The user-file path of loadIRBuffer on an already opened stream (also the fuzzers' entry):
    structure check, then decoding of the checked samples. The name is left as it is. */
bool loadIRFromUserStream (juce::InputStream& stream, LoadedIR& result);
} // namespace amp_dsp
