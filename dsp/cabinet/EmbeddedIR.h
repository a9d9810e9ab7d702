#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace amp_dsp
{
struct LoadedIR;

/** A user IR as a saved state carries it, so that a project sounds the same where its file
    is missing: the IR as loaded (at most two seconds, one or two channels, at the file's
    own rate) as WAV bytes in base64, the file's name and the SHA-256 of the bytes. The
    loader's worker builds it from the IR it loaded, so that a save only writes the texts. */
struct EmbeddedIR
{
    juce::String fileName;  // with its extension, e.g. "Room.wav"
    juce::String sha256;    // 64 lower-case hex digits
    juce::String base64Wav; // standard alphabet, padded
};

/** WAV bytes that decode to exactly these samples: 24-bit PCM when every sample is a 24-bit
    value (so any 8-, 16- or 24-bit file), otherwise 32-bit float, which also keeps samples
    beyond full scale that a 24-bit copy would clip. */
juce::MemoryBlock encodeIRAsWav (const juce::AudioBuffer<float>& ir, int sampleRate);

std::shared_ptr<const EmbeddedIR> makeEmbeddedIR (const juce::AudioBuffer<float>& ir, double sampleRate,
                                                  const juce::String& fileName);

/** The copy decoded as a user's WAV file is: base64, hash and size first, then the same
    structure check, reader and limits. False, with `result` unspecified, when unusable. */
bool decodeEmbeddedIR (const EmbeddedIR& embedded, LoadedIR& result);

/** What a copy of the longest IR the decoder takes can weigh in base64: two seconds of two
    32-bit channels at the highest rate a WAV may claim. Longer texts are not decoded. */
inline constexpr int maxEmbeddedBase64Length = (44 + 2 * 1000000 * 2 * 4 + 2) / 3 * 4;

/** The last component of a saved path, whichever system's separators it uses. */
juce::String fileNameOfPath (const juce::String& path);
} // namespace amp_dsp
