#pragma once

#include "dsp/cabinet/IRRequest.h"
#include "dsp/cabinet/IRSourceNote.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace amp_dsp
{
/** A decoded IR at its source's own rate: one or two channels, at most two seconds. */
struct LoadedIR
{
    juce::AudioBuffer<float> buffer;
    double nativeRate = 0.0;
    juce::String name;
    IRSourceOrigin origin = IRSourceOrigin::stockCabinet; // which of the request's sources this is
};

/** Decodes a request (stock cabinet or user file) on the loader's worker: a file request
    falls back on its embedded copy and then its fallback stock cabinet, when it has them.
    False, with `result` unspecified, when no source can be used. */
bool loadIRBuffer (const IRRequest& request, LoadedIR& result);

/** The user-file path of loadIRBuffer on an already opened stream (also the fuzzers' entry):
    structure check, then decoding of the checked samples. The name is left as it is. */
bool loadIRFromUserStream (juce::InputStream& stream, LoadedIR& result);
} // namespace amp_dsp
