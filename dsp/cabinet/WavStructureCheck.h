#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace amp_dsp
{
/** The checked layout of a user WAV file. */
struct WavLayout
{
    int sampleFormat = 1;        // 1 = integer PCM, 3 = IEEE float
    int numChannels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    juce::int64 dataOffset = 0;
    juce::int64 framesPresent = 0; // whole frames actually in the file
};

/** Walks the RIFF/WAVE chunks of a user file before any decoder sees it, and accepts only
    what the decoder handles safely: PCM, float or extensible (PCM/float), 1 to 8 channels,
    8/16/24/32 bits (float: 32), 1 Hz to 1 MHz, a consistent block align, and every chunk
    inside the file. A data chunk that claims more than the file holds, as streamed
    recordings leave it, counts only the whole frames present. Allocates nothing. */
std::optional<WavLayout> checkWavStructure (juce::InputStream& input);

/** The 44 bytes of a plain fmt + data WAV header for `dataBytes` of samples in `layout`. */
inline constexpr int plainWavHeaderBytes = 44;
void writePlainWavHeader (const WavLayout& layout, juce::int64 dataBytes, void* dest);

/** Rewrites the checked file as a plain fmt + data WAV of at most `maxFrames` frames, so that
    the decoder parses nothing but checked fields. False if the data cannot be read. */
bool copyAsPlainWav (juce::InputStream& input, const WavLayout& layout, juce::int64 maxFrames, juce::MemoryBlock& out);
} // namespace amp_dsp
