/*
 * Walks the chunks of a RIFF/WAVE stream to find its sample format and the place and number of its
 * frames, then rebuilds the samples behind a minimal header. checkWavStructure produces the
 * WavLayout that copyAsPlainWav needs, so it runs first and on the same stream, because dataOffset
 * is an absolute position in it. Each step seeks before it reads, so the stream may stand anywhere
 * on entry. Formats outside a short list of PCM and 32-bit float layouts give an empty result.
 */
#include "dsp/cabinet/WavStructureCheck.h"

#include <array>
#include <cstring>

namespace amp_dsp
{
namespace
{
constexpr int formatPcm = 1, formatFloat = 3, formatExtensible = 0xfffe;

bool readBytes (juce::InputStream& in, void* dest, int numBytes)
{
    return in.read (dest, numBytes) == numBytes;
}

juce::uint32 le32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
// The value stays unsigned, 0 to 65535, so the tag 0xfffe compares equal to formatExtensible.
int le16 (const juce::uint8* p) { return (int) juce::ByteOrder::littleEndianShort (p); }

// The fixed tail of KSDATAFORMAT_SUBTYPE_PCM / _IEEE_FLOAT; the first four bytes are the format tag.
constexpr std::array<juce::uint8, 12> extensibleGuidTail { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

std::optional<WavLayout> readFormat (juce::InputStream& in, juce::uint32 chunkSize)
{
    if (chunkSize < 16)
        return {};

    std::array<juce::uint8, 40> fmt {};
    // A chunk of 16 to 39 bytes has only its first 16 read; the caller finds the next chunk from
    // the declared size, not from where this read stopped.
    const auto bytesToRead = chunkSize >= 40 ? 40 : 16;
    if (! readBytes (in, fmt.data(), bytesToRead))
        return {};

    WavLayout layout;
    auto tag = le16 (fmt.data());
    layout.numChannels = le16 (fmt.data() + 2);
    const auto rate = le32 (fmt.data() + 4);
    layout.blockAlign = le16 (fmt.data() + 12);
    layout.bitsPerSample = le16 (fmt.data() + 14);

    if (tag == formatExtensible)
    {
        if (chunkSize < 40 || std::memcmp (fmt.data() + 28, extensibleGuidTail.data(), extensibleGuidTail.size()) != 0)
            return {};
        const auto subFormat = le32 (fmt.data() + 24);
        // A wider value becomes 0, which matches no accepted tag and is refused below.
        tag = subFormat <= 0xffff ? (int) subFormat : 0;
    }

    const auto bits = layout.bitsPerSample;
    const bool validBits = tag == formatFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);

    // Stereo 24-bit must have a block of 2 * 24 / 8 = 6 bytes; samples padded to 4 bytes, with a
    // block of 8, are refused. An accepted blockAlign is therefore at least 1, and the frame count
    // can be divided by it.
    if ((tag != formatPcm && tag != formatFloat) || ! validBits
        || layout.numChannels < 1 || layout.numChannels > 8
        || rate < 1 || rate > 1000000
        || layout.blockAlign != layout.numChannels * bits / 8)
        return {};

    layout.sampleFormat = tag;
    layout.sampleRate = (int) rate;
    return layout;
}
} // namespace

std::optional<WavLayout> checkWavStructure (juce::InputStream& input)
{
    const auto total = input.getTotalLength();
    std::array<juce::uint8, 12> header {};

    // A stream of unknown length reports -1 and is refused here too. The RIFF size field is read
    // but not compared with the real length.
    if (total < 12 || ! input.setPosition (0) || ! readBytes (input, header.data(), 12)
        || std::memcmp (header.data(), "RIFF", 4) != 0 || std::memcmp (header.data() + 8, "WAVE", 4) != 0)
        return {};

    std::optional<WavLayout> layout;
    juce::int64 position = 12;

    while (position + 8 <= total)
    {
        std::array<juce::uint8, 8> chunkHeader {};
        if (! input.setPosition (position) || ! readBytes (input, chunkHeader.data(), 8))
            return {};

        const auto chunkSize = le32 (chunkHeader.data() + 4);
        const auto bodyStart = position + 8;
        const auto bytesAvailable = total - bodyStart;

        if (std::memcmp (chunkHeader.data(), "data", 4) == 0)
        {
            // Without a preceding format chunk the block size is unknown, so the frames could not
            // be counted.
            if (! layout)
                return {};
            layout->dataOffset = bodyStart;
            // A data chunk may declare more than the stream holds, as in a truncated file, and
            // what is there counts. With 1003 bytes left and 4-byte blocks that is 250 frames; the
            // last 3 bytes are dropped.
            layout->framesPresent = juce::jmin ((juce::int64) chunkSize, bytesAvailable) / layout->blockAlign;
            return layout;
        }

        if ((juce::int64) chunkSize > bytesAvailable)
            return {};

        // Only the first format chunk counts; later ones are skipped like unknown chunks.
        if (std::memcmp (chunkHeader.data(), "fmt ", 4) == 0 && ! layout)
        {
            layout = readFormat (input, chunkSize);
            if (! layout)
                return {};
        }

        // Chunks start on even offsets: a 5-byte body is followed by one pad byte, so the next
        // header is 14 bytes after this one. The sum is 64-bit, so a large chunk size cannot wrap
        // it back.
        position = bodyStart + chunkSize + (chunkSize & 1);
    }

    return {};
}

// Writes 44 bytes, 12 for RIFF, 24 for the format and 8 for the data header, so dest must have
// that much room.
void writePlainWavHeader (const WavLayout& layout, juce::int64 dataBytes, void* dest)
{
    auto* p = static_cast<juce::uint8*> (dest);

    // The helpers share p by reference and each moves it on, so the order of the calls below is
    // the file layout.
    const auto putLE = [&p] (juce::uint32 v, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            *p++ = (juce::uint8) (v >> (8 * i));
    };
    const auto put32 = [&putLE] (juce::uint32 v) { putLE (v, 4); };
    const auto put16 = [&putLE] (int v) { putLE ((juce::uint32) v, 2); };
    const auto putId = [&p] (const char* id) { std::memcpy (p, id, 4); p += 4; };

    putId ("RIFF");
    put32 ((juce::uint32) (plainWavHeaderBytes - 8 + dataBytes));
    putId ("WAVE");
    putId ("fmt ");
    put32 (16);
    put16 (layout.sampleFormat);
    put16 (layout.numChannels);
    put32 ((juce::uint32) layout.sampleRate);
    put32 ((juce::uint32) layout.sampleRate * (juce::uint32) layout.blockAlign);
    put16 (layout.blockAlign);
    put16 (layout.bitsPerSample);
    putId ("data");
    put32 ((juce::uint32) dataBytes);
}

bool copyAsPlainWav (juce::InputStream& input, const WavLayout& layout, juce::int64 maxFrames, juce::MemoryBlock& out)
{
    // A negative maxFrames gives 0 frames, hence a header with no samples.
    const auto frames = juce::jlimit ((juce::int64) 0, layout.framesPresent, maxFrames);
    const auto dataBytes = frames * layout.blockAlign;

    out.setSize ((size_t) (plainWavHeaderBytes + dataBytes));
    writePlainWavHeader (layout, dataBytes, out.getData());

    auto* samples = static_cast<juce::uint8*> (out.getData()) + plainWavHeaderBytes;
    // On false, out already has its full size and header but not all of its samples, so it must
    // not be used.
    return input.setPosition (layout.dataOffset)
           && input.read (samples, (int) dataBytes) == (int) dataBytes;
}
} // namespace amp_dsp
