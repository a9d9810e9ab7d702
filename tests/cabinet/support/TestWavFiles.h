/*
 * Builds a RIFF file in memory from a description of its format and a function that supplies the
 * samples. makeWav encodes the sample data first, then the format chunk, then the enclosing body,
 * so each size is known when its header is written. The overrides in the description change what
 * the headers claim, not the sample bytes. floatWav and impulse are short cuts for IRs, and
 * writeFile puts the bytes on disk.
 */
#pragma once

// Writes WAV files byte by byte, including malformed ones, for the cabinet tests.
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cabinet_test
{
struct WavSpec
{
    int formatTag = 1;           // 1 PCM, 3 float; written as WAVE_FORMAT_EXTENSIBLE when `extensible`
    bool extensible = false;
    int numChannels = 1;
    int sampleRate = 48000;
    int bitsPerSample = 24;
    // A negative value means channels times bytes per sample; 0 already counts as an override.
    int blockAlignOverride = -1;
    std::string chunkBeforeData;              // e.g. a LIST chunk, written verbatim
    long long dataSizeOverride = -1;          // claimed data size; -1 = the real one
};

inline WavSpec wavSpec (int formatTag, int numChannels, int sampleRate, int bitsPerSample, bool extensible = false)
{
    WavSpec spec;
    spec.formatTag = formatTag;
    spec.extensible = extensible;
    spec.numChannels = numChannels;
    spec.sampleRate = sampleRate;
    spec.bitsPerSample = bitsPerSample;
    return spec;
}

inline WavSpec withChunkBeforeData (WavSpec spec, std::string chunk)
{
    spec.chunkBeforeData = std::move (chunk);
    return spec;
}

// Low byte first, dropping whatever lies above the requested width. That also suits negative
// samples in two's complement: -2 in 3 bytes becomes fe ff ff.
inline void putLE (std::vector<juce::uint8>& out, juce::uint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back ((juce::uint8) (v >> (8 * i)));
}

// Writes exactly four characters and no terminator, so short names need padding, as in "fmt " with
// its space.
inline void putId (std::vector<juce::uint8>& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((juce::uint8) id[i]);
}

/** A WAV file of `numFrames` frames; sample(channel, frame) gives values in -1..1 (or any float). */
inline std::vector<juce::uint8> makeWav (const WavSpec& spec, int numFrames, const std::function<float (int, int)>& sample)
{
    // Whole bytes only, so bitsPerSample should be a multiple of 8: 24 gives 3.
    const auto bytesPerSample = spec.bitsPerSample / 8;
    const auto blockAlign = spec.blockAlignOverride >= 0 ? spec.blockAlignOverride : spec.numChannels * bytesPerSample;
    std::vector<juce::uint8> data;
    for (int f = 0; f < numFrames; ++f)
        for (int ch = 0; ch < spec.numChannels; ++ch)
        {
            const auto v = sample (ch, f);
            // Float samples are written as their raw 4 bytes without clipping, so tag 3 belongs
            // with 32 bits. 8-bit PCM is unsigned around 128: -1, 0 and 1 become 1, 128 and 255.
            // Wider PCM is signed.
            if (spec.formatTag == 3)
            {
                juce::uint32 bits;
                std::memcpy (&bits, &v, 4);
                putLE (data, bits, 4);
            }
            else if (spec.bitsPerSample == 8)
                data.push_back ((juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * 127.0f) + 128));
            else
            {
                // For 16 bits the scale is 32768: 0.5 becomes 16384, while 1.0 is limited to 32767
                // because the positive side has one step less.
                const auto scale = std::ldexp (1.0, spec.bitsPerSample - 1);
                const auto q = (long long) juce::jlimit (-scale, scale - 1.0, std::round ((double) v * scale));
                putLE (data, (juce::uint64) q, bytesPerSample);
            }
        }

    std::vector<juce::uint8> fmt;
    putLE (fmt, spec.extensible ? 0xfffe : (juce::uint64) spec.formatTag, 2);
    putLE (fmt, (juce::uint64) spec.numChannels, 2);
    putLE (fmt, (juce::uint64) spec.sampleRate, 4);
    // Bytes per second, which follows an overridden block align too; 24-bit mono at 48 kHz gives
    // 144000.
    putLE (fmt, (juce::uint64) spec.sampleRate * (juce::uint64) blockAlign, 4);
    putLE (fmt, (juce::uint64) blockAlign, 2);
    putLE (fmt, (juce::uint64) spec.bitsPerSample, 2);
    if (spec.extensible)
    {
        // The extension's 22 bytes are 2 for valid bits, 4 for the channel mask and 16 for the
        // GUID. The mask of 0 assigns no speaker positions, and the real format tag fills the
        // GUID's first 4 bytes.
        putLE (fmt, 22, 2);
        putLE (fmt, (juce::uint64) spec.bitsPerSample, 2);
        putLE (fmt, 0, 4);
        const juce::uint8 guidTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        putLE (fmt, (juce::uint64) spec.formatTag, 4);
        fmt.insert (fmt.end(), std::begin (guidTail), std::end (guidTail));
    }

    std::vector<juce::uint8> body;
    putId (body, "WAVE");
    putId (body, "fmt ");
    putLE (body, fmt.size(), 4);
    body.insert (body.end(), fmt.begin(), fmt.end());
    // Goes in without a header or padding, so the string must carry its own id and size.
    body.insert (body.end(), spec.chunkBeforeData.begin(), spec.chunkBeforeData.end());
    putId (body, "data");
    putLE (body, spec.dataSizeOverride >= 0 ? (juce::uint64) spec.dataSizeOverride : data.size(), 4);
    body.insert (body.end(), data.begin(), data.end());

    std::vector<juce::uint8> file;
    putId (file, "RIFF");
    // The RIFF size covers everything after this field, which is why "WAVE" is part of body. It
    // stays true to the real length even when the data size is overridden.
    putLE (file, body.size(), 4);
    file.insert (file.end(), body.begin(), body.end());
    return file;
}

inline juce::File writeFile (const juce::File& file, const std::vector<juce::uint8>& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

/** A float WAV holding `ir` (one vector per channel) at `rate`. */
inline std::vector<juce::uint8> floatWav (const std::vector<std::vector<float>>& ir, int rate = 48000)
{
    // The first channel sets the frame count, so ir needs at least one channel and the others must
    // be no shorter. Capturing by reference works because makeWav calls the function only before
    // it returns.
    return makeWav (wavSpec (3, (int) ir.size(), rate, 32), (int) ir[0].size(), [&ir] (int ch, int f) { return ir[(size_t) ch][(size_t) f]; });
}

/** A scaled, delayed unit impulse: the simplest IR whose effect is known exactly. */
inline std::vector<float> impulse (float gain, int delay = 0, int length = 1)
{
    // Grows to hold the delayed tap: a delay of 3 with the default length gives 4 samples, the
    // last being the gain. delay must not be negative.
    std::vector<float> ir ((size_t) juce::jmax (length, delay + 1), 0.0f);
    ir[(size_t) delay] = gain;
    return ir;
}
} // namespace cabinet_test
