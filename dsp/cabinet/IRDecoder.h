#pragma once

#include "dsp/cabinet/IRRequest.h"
#include "dsp/cabinet/IRSourceNote.h"
#include "dsp/cabinet/UserIRFile.h"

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

    juce::String fileProblem;        // why the request's user file did not load ("missing", "unreadable (...)"), else empty
    bool embeddedDamaged = false;    // the request carried a saved copy that failed its checks
    bool cutToPlayingLength = false; // the source held more than the two seconds kept
};

/** Decodes a request (stock cabinet or user file) on the loader's worker: a file request
    falls back on its embedded copy and then its fallback stock cabinet, when it has them.
    The file's bytes come from `readFile`. False, with `result` unspecified apart from the
    reasons above, when no source can be used. */
bool loadIRBuffer (const IRRequest& request, LoadedIR& result, const UserIRFileReader& readFile = readUserIRFile);

/** The user-file path of loadIRBuffer on the file's bytes (also the saved copies' and the
    fuzzers' entry): structure check, decoding of the checked samples, then the rate and level
    limits. Empty when it loaded, else why not ("unreadable (not a WAV file)", "too loud (...)").
    The name is left as it is. */
juce::String decodeUserWav (juce::InputStream& stream, LoadedIR& result);

inline bool loadIRFromUserStream (juce::InputStream& stream, LoadedIR& result) { return decodeUserWav (stream, result).isEmpty(); }
} // namespace amp_dsp
