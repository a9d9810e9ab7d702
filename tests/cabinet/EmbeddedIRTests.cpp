// The copy of a user IR that a saved state carries: it decodes to exactly the samples that
// were loaded from the file, and a copy that is not one of ours is refused whole.
#include "dsp/cabinet/EmbeddedIR.h"
#include "dsp/cabinet/IRDecoder.h"
#include "support/TestWavFiles.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// The stream reads the caller's bytes in place, without a copy. A failed load is reported but does
// not stop the test, so the result may then be empty.
LoadedIR loadBytes (const std::vector<juce::uint8>& wav)
{
    juce::MemoryInputStream stream (wav.data(), wav.size(), false);
    LoadedIR ir;
    EXPECT_TRUE (loadIRFromUserStream (stream, ir));
    return ir;
}

juce::MemoryBlock wavBytesOf (const EmbeddedIR& copy)
{
    juce::MemoryOutputStream bytes;
    EXPECT_TRUE (juce::Base64::convertFromBase64 (bytes, copy.base64Wav));
    return bytes.getMemoryBlock();
}

// Offset 34 is the bit depth when fmt is the first chunk: 12 bytes of RIFF header, 8 of chunk
// header and 14 into the chunk.
int bitsPerSampleOf (const juce::MemoryBlock& wav) { return (int) juce::ByteOrder::littleEndianShort (wav.begin() + 34); }

// Compares bit patterns, which is stricter than == on floats: 0.0 and -0.0 count as different. The
// sizes are compared first, so memcmp stays within both buffers.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

// Takes the copy by value, so the caller's stays intact. With a matching hash, a refusal must come
// from the WAV itself; without one, the old hash stays beside the new bytes.
EmbeddedIR withBase64 (EmbeddedIR copy, const juce::MemoryBlock& wav, bool matchingHash = true)
{
    copy.base64Wav = juce::Base64::toBase64 (wav.getData(), wav.getSize());
    if (matchingHash)
        copy.sha256 = juce::SHA256 (wav.getData(), wav.getSize()).toHexString();
    return copy;
}
} // namespace

TEST (EmbeddedIR, CopyDecodesToExactlyTheSamplesLoadedAtTheFilesOwnRate)
{
    const auto detail = [] (int ch, int f) { return std::sin (0.37f * (float) f + (float) ch) * std::exp (-0.001f * (float) f); };
    // Sources of up to 24 bits are expected to come back as 24-bit copies, which hold them
    // exactly; 32-bit integers and floats need 32. In the last case 24000 frames at 8 kHz are
    // three seconds, of which 16000 frames remain.
    const struct
    {
        const char* what;
        std::vector<juce::uint8> file;
        int expectedBits;
        int expectedFrames;
    } cases[] = {
        { "16-bit mono at 44.1 kHz", makeWav (wavSpec (1, 1, 44100, 16), 3000, detail), 24, 3000 },
        { "24-bit stereo at 96 kHz", makeWav (wavSpec (1, 2, 96000, 24), 5000, detail), 24, 5000 },
        { "8-bit mono", makeWav (wavSpec (1, 1, 22050, 8), 700, detail), 24, 700 },
        { "32-bit integer stereo: finer than 24 bits", makeWav (wavSpec (1, 2, 48000, 32), 900, detail), 32, 900 },
        { "float beyond full scale, which 24 bits would clip",
          makeWav (wavSpec (3, 2, 48000, 32), 900, [&] (int ch, int f) { return 2.5f * detail (ch, f); }), 32, 900 },
        { "four channels, three seconds: the two channels and two seconds loaded",
          makeWav (wavSpec (1, 4, 8000, 24), 24000, detail), 24, 16000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto loaded = loadBytes (c.file);
        const auto copy = makeEmbeddedIR (loaded.buffer, loaded.nativeRate, "Cab.wav");
        ASSERT_NE (copy, nullptr);

        const auto wav = wavBytesOf (*copy);
        // The hash covers the decoded WAV bytes, not the base64 text.
        EXPECT_EQ (copy->sha256, juce::SHA256 (wav.getData(), wav.getSize()).toHexString());
        EXPECT_EQ (bitsPerSampleOf (wav), c.expectedBits);

        LoadedIR decoded;
        ASSERT_TRUE (decodeEmbeddedIR (*copy, decoded));
        EXPECT_EQ (decoded.buffer.getNumSamples(), c.expectedFrames);
        // The reference is what the loader produced from the file, not the generating function, so
        // rounding in the source format plays no part.
        EXPECT_TRUE (sameBits (decoded.buffer, loaded.buffer));
        EXPECT_EQ (decoded.nativeRate, loaded.nativeRate);
        // The name comes back without its extension.
        EXPECT_EQ (decoded.name.toStdString(), "Cab");

        // A copy made from the copy is the same copy: a project saved again stays as it was.
        EXPECT_EQ (makeEmbeddedIR (decoded.buffer, decoded.nativeRate, "Cab.wav")->base64Wav, copy->base64Wav);
    }
}

TEST (EmbeddedIR, ACopyThatIsNotOneOfOursIsRefusedWhole)
{
    const auto good = *makeEmbeddedIR (loadBytes (floatWav ({ impulse (0.5f, 3, 64) })).buffer, 48000.0, "Cab.wav");
    const auto goodBytes = wavBytesOf (good);

    const auto truncated = [&]
    {
        auto copy = good;
        // Six is not a multiple of base64's four-character group, so the text also ends inside a
        // group.
        copy.base64Wav = copy.base64Wav.dropLastCharacters (6);
        return copy;
    };
    const auto withText = [&] (const juce::String& text)
    {
        auto copy = good;
        copy.base64Wav = text;
        return copy;
    };
    // Recomputes the hash for the given bytes, so these cases get past the hash comparison and
    // test what is checked besides it.
    const auto hashed = [&] (const std::vector<juce::uint8>& bytes)
    { return withBase64 (good, juce::MemoryBlock (bytes.data(), bytes.size())); };
    auto noChannels = wavSpec (1, 1, 48000, 24);
    noChannels.blockAlignOverride = 0;
    // Builds the copy with makeEmbeddedIR itself, so hash and WAV agree and only the rate or the
    // peak is out of range.
    const auto copyOfImpulse = [] (float gain, double rate)
    {
        juce::AudioBuffer<float> ir (1, 64);
        ir.clear();
        ir.setSample (0, 3, gain);
        return *makeEmbeddedIR (ir, rate, "Cab.wav");
    };
    auto otherSamples = goodBytes;
    // Flips one bit of the last byte and keeps the length, so the case that uses it differs from
    // the good copy in content alone.
    otherSamples[(size_t) otherSamples.getSize() - 1] ^= 0x40;

    // For the overlong text, max / 4 + 1 groups of four characters always exceed the limit: a
    // limit of 1000 would give 251 groups, or 1004 characters.
    const struct
    {
        const char* what;
        EmbeddedIR copy;
    } cases[] = {
        { "another copy's hash", withBase64 (good, otherSamples, false) },
        { "a character outside base64", withText (good.base64Wav.replaceSection (40, 1, "*")) },
        { "cut short", truncated() },
        { "empty", withText ({}) },
        { "longer than any copy of ours", withText (juce::String::repeatedString ("AAAA", maxEmbeddedBase64Length / 4 + 1)) },
        { "matching hash over text that is no WAV", hashed ({ 'n', 'o', 't', 'e', 's' }) },
        { "matching hash over a WAV whose block align is 0", hashed (makeWav (noChannels, 16, [] (int, int) { return 0.1f; })) },
        { "matching hash over a WAV of 12 channels",
          hashed (makeWav (wavSpec (1, 12, 48000, 16), 16, [] (int, int) { return 0.1f; })) },
        { "matching hash over a RIFF header alone", hashed ({ 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' }) },
        { "a rate of 1 Hz", copyOfImpulse (0.5f, 1.0) },
        { "a rate of 4 kHz", copyOfImpulse (0.5f, 4000.0) },
        { "a rate of 1 MHz", copyOfImpulse (0.5f, 1.0e6) },
        { "a peak of a million", copyOfImpulse (1.0e6f, 48000.0) },
    };

    for (const auto& c : cases)
    {
        LoadedIR decoded;
        EXPECT_FALSE (decodeEmbeddedIR (c.copy, decoded)) << c.what;
    }

    // Without this check, a decoder that refused everything would pass all the cases above.
    LoadedIR decoded;
    EXPECT_TRUE (decodeEmbeddedIR (good, decoded)) << "the copy the cases start from";
}

TEST (EmbeddedIR, FileNameOfAPathFromEitherSystem)
{
    // Both separators have to work on whichever system runs the test. A bare name comes back
    // unchanged, and an empty path gives an empty name.
    EXPECT_EQ (fileNameOfPath ("/home/ana/IRs/Room 1.wav").toStdString(), "Room 1.wav");
    EXPECT_EQ (fileNameOfPath ("C:\\Users\\ana\\IRs\\Room 1.wav").toStdString(), "Room 1.wav");
    EXPECT_EQ (fileNameOfPath ("Room 1.wav").toStdString(), "Room 1.wav");
    EXPECT_EQ (fileNameOfPath ("").toStdString(), "");
}
