// loadIRBuffer on user files the test writes itself: the formats it reads, what it keeps,
// and the malformed files it refuses quietly.
#include "dsp/cabinet/IRDecoder.h"
#include "support/TestWavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// Gives each test its own directory at a unique temporary path and removes it with everything
// written there. The directory path is taken from the temporary file, so that member must stay
// declared first.
struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File dir { temp.getFile() };
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    juce::File file (const char* name) const { return dir.getChildFile (name); }
};

// A sawtooth repeating every 200 frames, from -100/128 to 99/128. The second channel is inverted
// and halved, so swapped or duplicated channels show up: frame 0 is -0.78125 on the first and
// 0.390625 on the second.
float ramp (int ch, int f) { return (float) ((f % 200) - 100) / 128.0f * (ch == 0 ? 1.0f : -0.5f); }

// A file request sets the second flag and carries a path, and its index is left at 0. Stock
// requests further down clear that flag and pass an index instead.
bool loadFile (const juce::File& f, LoadedIR& out)
{
    IRRequest request { true, true, 0, f.getFullPathName() };
    return loadIRBuffer (request, out);
}

std::string listChunk()
{
    std::string chunk ("LIST", 4);
    // The body contains zero bytes, so its length comes from sizeof less the terminator, 18 bytes,
    // and not from a string function that would stop at the first zero. An even length also means
    // RIFF needs no padding byte after it.
    const char body[] = "INFOISFT\x06\0\0\0tester";
    const juce::uint32 size = sizeof (body) - 1;
    chunk.append (reinterpret_cast<const char*> (&size), 4);
    chunk.append (body, size);
    return chunk;
}
} // namespace

struct ReadableCase
{
    const char* name;
    WavSpec spec;
    int frames;
    int expectedChannels;
    double tolerance;  // quantisation of the format
};

TEST (IRDecoder, ReadsEveryAcceptedFormatSampleForSample)
{
    // The tolerance follows the sample width: one step of 1/32768 for 16 bits, one of 1/8388608
    // for 24 bits, and 0 for float, which stores the ramp exactly. The four-channel case expects
    // two channels back.
    const ReadableCase cases[] {
        { "16-bit PCM", wavSpec (1, 1, 48000, 16), 300, 1, 1.0 / 32768 },
        { "24-bit PCM stereo", wavSpec (1, 2, 44100, 24), 300, 2, 1.0 / 8388608 },
        { "32-bit float", wavSpec (3, 2, 96000, 32), 300, 2, 0.0 },
        { "extensible PCM", wavSpec (1, 2, 48000, 24, true), 300, 2, 1.0 / 8388608 },
        { "extensible float", wavSpec (3, 1, 48000, 32, true), 300, 1, 0.0 },
        { "8-bit PCM", wavSpec (1, 1, 22050, 8), 300, 1, 1.0 / 64 },
        { "4 channels, first two used", wavSpec (1, 4, 48000, 16), 300, 2, 1.0 / 32768 },
        { "1 sample", wavSpec (3, 1, 48000, 32), 1, 1, 0.0 },
        { "LIST chunk before data", withChunkBeforeData (wavSpec (1, 1, 48000, 16), listChunk()), 300, 1, 1.0 / 32768 },
    };

    TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoadedIR ir;
        ASSERT_TRUE (loadFile (writeFile (folder.file ("ir.wav"), makeWav (c.spec, c.frames, ramp)), ir));
        EXPECT_EQ (ir.buffer.getNumChannels(), c.expectedChannels);
        EXPECT_EQ (ir.buffer.getNumSamples(), c.frames);
        EXPECT_EQ (ir.nativeRate, c.spec.sampleRate);
        EXPECT_EQ (ir.name, "ir");
        // The extra 1e-7 leaves a little room even where the format's own tolerance is 0.
        for (int ch = 0; ch < c.expectedChannels; ++ch)
            for (int f = 0; f < c.frames; ++f)
                ASSERT_NEAR (ir.buffer.getSample (ch, f), ramp (ch, f), c.tolerance + 1e-7) << "channel " << ch << " frame " << f;
    }
}

TEST (IRDecoder, KeepsTheFirstTwoSecondsAtTheFilesOwnRate)
{
    // Two seconds of the full-scale ramp would weigh more than any cabinet (see the level limits).
    const auto quietRamp = [] (int ch, int f) { return 0.125f * ramp (ch, f); };
    TempFolder folder;
    LoadedIR ir;
    ASSERT_TRUE (loadFile (writeFile (folder.file ("long.wav"), makeWav (wavSpec (1, 1, 44100, 16), 5 * 44100, quietRamp)), ir));
    // Five seconds are written and 2 * 44100 = 88200 frames are kept, counted at the file's rate.
    // The last kept frame is compared too, so a cut that shifts the audio would be noticed.
    EXPECT_EQ (ir.buffer.getNumSamples(), 88200);
    EXPECT_NEAR (ir.buffer.getSample (0, 88199), quietRamp (0, 88199), 1.0 / 32768);
    EXPECT_TRUE (ir.cutToPlayingLength);
}

TEST (IRDecoder, StreamedRecordingWithOversizedDataChunkCountsTheWholeFramesPresent)
{
    TempFolder folder;
    auto spec = wavSpec (1, 2, 48000, 24);
    // The header now claims about 2 GB of audio, as a recorder leaves it when it never returns to
    // fill in the size. The decoder has to go by the bytes present.
    spec.dataSizeOverride = 0x7ffffff0;
    auto bytes = makeWav (spec, 100, ramp);
    // A frame is 2 channels of 3 bytes, so 600 bytes less 4 leave 596: 99 whole frames and 2 stray
    // bytes.
    bytes.resize (bytes.size() - 4);   // the last frame is cut part-way

    LoadedIR ir;
    ASSERT_TRUE (loadFile (writeFile (folder.file ("streamed.wav"), bytes), ir));
    EXPECT_EQ (ir.buffer.getNumSamples(), 99);
}

TEST (IRDecoder, NonFiniteSamplesBecomeZeroAndNothingElseChanges)
{
    TempFolder folder;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<float>> ir (2, std::vector<float> (64));
    for (int f = 0; f < 64; ++f)
        ir[0][(size_t) f] = ir[1][(size_t) f] = 0.01f * (float) f;
    // The bad values sit at different frames in the two channels, so the check also catches a
    // repair that clears the whole frame instead of the one sample.
    ir[0][5] = nan;
    ir[0][17] = inf;
    ir[1][30] = -inf;

    LoadedIR loaded;
    ASSERT_TRUE (loadFile (writeFile (folder.file ("nan.wav"), floatWav (ir)), loaded));
    for (int ch = 0; ch < 2; ++ch)
        for (int f = 0; f < 64; ++f)
        {
            const bool poisoned = (ch == 0 && (f == 5 || f == 17)) || (ch == 1 && f == 30);
            EXPECT_EQ (loaded.buffer.getSample (ch, f), poisoned ? 0.0f : 0.01f * (float) f) << ch << "/" << f;
        }
}

TEST (IRDecoder, RefusesWhatItCannotUseQuietly)
{
    TempFolder folder;
    const auto good = makeWav (wavSpec (1, 1, 48000, 16), 100, ramp);

    // Each call edits a copy, so a case differs from the good file only in the bytes named. In
    // this plain WAV layout the format tag is at offset 20 and the bits per sample at 34.
    auto patched = [&good] (size_t offset, std::vector<juce::uint8> bytes)
    {
        auto copy = good;
        std::copy (bytes.begin(), bytes.end(), copy.begin() + (long) offset);
        return copy;
    };
    // The fmt body spans bytes 20 to 35. Cutting at 30 ends inside it, while cutting at 36 keeps
    // it whole and drops everything after.
    auto truncatedTo = [&good] (size_t size) { return std::vector<juce::uint8> (good.begin(), good.begin() + (long) size); };

    auto zeroChannels = wavSpec (1, 1, 48000, 16);
    zeroChannels.numChannels = 0;
    auto badAlign = wavSpec (1, 2, 48000, 16);
    // Two 16-bit channels take 4 bytes a frame, so a block align of 2 contradicts the other
    // fields.
    badAlign.blockAlignOverride = 2;
    // The size bytes read little-endian as 0x7ffffff0, the same figure the streamed recording
    // uses. An oversized data chunk is accepted there, but an oversized chunk ahead of the data is
    // refused.
    const auto hugeChunk = withChunkBeforeData (wavSpec (1, 1, 48000, 16), std::string ("smpl\xf0\xff\xff\x7f", 8));

    const std::vector<std::pair<const char*, std::vector<juce::uint8>>> cases {
        { "0 samples", makeWav (wavSpec (1, 1, 48000, 16), 0, ramp) },
        { "0 Hz rate", makeWav (wavSpec (1, 1, 0, 16), 100, ramp) },
        { "rate above 1 MHz", makeWav (wavSpec (1, 1, 1000001, 16), 100, ramp) },
        { "0 channels", makeWav (zeroChannels, 100, ramp) },
        { "9 channels", makeWav (wavSpec (1, 9, 48000, 16), 10, ramp) },
        { "12-bit samples", patched (34, { 12, 0 }) },
        { "inconsistent block align", makeWav (badAlign, 100, ramp) },
        { "compressed format tag", patched (20, { 2, 0 }) },
        { "16-bit float", patched (20, { 3, 0 }) },
        { "chunk larger than the file", makeWav (hugeChunk, 100, ramp) },
        { "truncated inside the fmt chunk", truncatedTo (30) },
        { "no data chunk", truncatedTo (36) },
        { "not RIFF", patched (0, { 'R', 'I', 'F', 'X' }) },
        { "text named .wav", std::vector<juce::uint8> { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n' } },
        { "empty file", {} },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        LoadedIR ir;
        EXPECT_FALSE (loadFile (writeFile (folder.file ("bad.wav"), bytes), ir));
    }

    LoadedIR ir;
    EXPECT_FALSE (loadFile (folder.dir, ir)) << "a directory";
    EXPECT_FALSE (loadFile (folder.file ("missing.wav"), ir)) << "a missing path";
}

TEST (IRDecoder, TruncatedDataChunkUsesOnlyWhatIsThere)
{
    TempFolder folder;
    auto bytes = makeWav (wavSpec (3, 1, 48000, 32), 100, ramp);
    // Drops the last 40 of 100 four-byte frames, leaving 60. Frame 59 is then the last one, and
    // being float it must match exactly.
    bytes.resize (bytes.size() - 40 * 4);

    LoadedIR ir;
    ASSERT_TRUE (loadFile (writeFile (folder.file ("cut.wav"), bytes), ir));
    EXPECT_EQ (ir.buffer.getNumSamples(), 60);
    EXPECT_EQ (ir.buffer.getSample (0, 59), ramp (0, 59));
}

TEST (IRDecoder, StockIndexOutsideTheTableDecodesCabinetZero)
{
    LoadedIR zero, outside, below;
    // Indices 3 and -1 lie just past either end of the table. Both must load successfully and
    // match cabinet 0 in name and in samples.
    ASSERT_TRUE (loadIRBuffer ({ true, false, 0, {} }, zero));
    ASSERT_TRUE (loadIRBuffer ({ true, false, 3, {} }, outside));
    ASSERT_TRUE (loadIRBuffer ({ true, false, -1, {} }, below));
    EXPECT_EQ (outside.name, "1x12 Open Ceramic");
    EXPECT_EQ (below.name, "1x12 Open Ceramic");
    for (int i = 0; i < 2048; ++i)
    {
        ASSERT_EQ (outside.buffer.getSample (0, i), zero.buffer.getSample (0, i));
        ASSERT_EQ (below.buffer.getSample (0, i), zero.buffer.getSample (0, i));
    }
}
