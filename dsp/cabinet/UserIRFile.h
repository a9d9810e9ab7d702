#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace amp_dsp
{
/** A user IR file's bytes, or why there are none, as the status line says it: "missing",
    "unreadable (not a regular file)", "unreadable (permission denied)", ... */
struct UserIRFileBytes
{
    juce::MemoryBlock data;
    juce::String problem; // empty when `data` holds the file
};

/** The problem of a file that is not there, as a missing file is reported everywhere. */
inline const char* const missingFileProblem = "missing";

/** How the decoder gets a file's bytes; the loader runs it where a stuck read cannot hold it. */
using UserIRFileReader = std::function<UserIRFileBytes (const juce::String& path)>;

/** More than any IR file worth loading: two seconds of eight 32-bit channels at 768 kHz
    weigh 47 MB; a longer file's first two seconds are rarely what anyone wants from it. */
inline constexpr size_t maxIRFileBytes = 64 * 1024 * 1024;

/** Reads a user IR file through the checked way in for outside files (regular files only,
    at most `maxIRFileBytes`). A relative path names no file here. */
UserIRFileBytes readUserIRFile (const juce::String& path);
} // namespace amp_dsp
