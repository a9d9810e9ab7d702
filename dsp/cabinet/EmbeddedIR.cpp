/*
 * Turns a loaded IR into text that a saved state can carry, and back. makeEmbeddedIR encodes the
 * samples as a plain WAV, then derives both the hash and the base64 text from those same bytes.
 * decodeEmbeddedIR goes the other way and passes the bytes to the decoder for user files only once
 * length, base64 and hash have all passed.
 */
#include "dsp/cabinet/EmbeddedIR.h"
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/WavStructureCheck.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cmath>
#include <cstring>

namespace amp_dsp
{
namespace
{
constexpr float pcm24Scale = 8388608.0f; // 2^23: the reader maps a 24-bit value v to v / 2^23

bool holdsOnly24BitValues (const juce::AudioBuffer<float>& ir)
{
    for (int ch = 0; ch < ir.getNumChannels(); ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
        {
            const auto scaled = ir.getSample (ch, i) * pcm24Scale;
            // Scaling by a power of two is exact, so a fraction means the sample needs float. So
            // does 1.0, which scales to 8388608, one above the largest 24-bit value. NaN fails the
            // first comparison and infinities fail the range.
            if (scaled != std::floor (scaled) || scaled < -pcm24Scale || scaled > pcm24Scale - 1.0f)
                return false;
        }
    return true;
}

juce::String sha256Of (const void* data, size_t numBytes)
{
    return juce::SHA256 (data, numBytes).toHexString();
}
} // namespace

juce::MemoryBlock encodeIRAsWav (const juce::AudioBuffer<float>& ir, int sampleRate)
{
    const auto asPcm24 = holdsOnly24BitValues (ir);
    const auto bytesPerSample = asPcm24 ? 3 : 4;

    WavLayout layout;
    // WAV format tag 1 is integer PCM and 3 is IEEE float.
    layout.sampleFormat = asPcm24 ? 1 : 3;
    layout.numChannels = ir.getNumChannels();
    layout.bitsPerSample = 8 * bytesPerSample;
    layout.sampleRate = sampleRate;
    layout.blockAlign = layout.numChannels * bytesPerSample;
    const auto dataBytes = (juce::int64) ir.getNumSamples() * layout.blockAlign;

    juce::MemoryBlock wav ((size_t) (plainWavHeaderBytes + dataBytes));
    writePlainWavHeader (layout, dataBytes, wav.getData());

    auto* out = static_cast<juce::uint8*> (wav.getData()) + plainWavHeaderBytes;
    for (int i = 0; i < ir.getNumSamples(); ++i)
        for (int ch = 0; ch < ir.getNumChannels(); ++ch)
        {
            const auto sample = ir.getSample (ch, i);
            juce::uint32 word;
            if (asPcm24)
                word = (juce::uint32) (juce::int32) (sample * pcm24Scale);
            else
                std::memcpy (&word, &sample, 4);

            // Writes the low byte first on any machine. As 24-bit, -0.5 becomes -4194304, or
            // 0xFFC00000, and is stored as 00 00 C0; the sign byte above is dropped.
            for (int b = 0; b < bytesPerSample; ++b)
                *out++ = (juce::uint8) (word >> (8 * b));
        }
    return wav;
}

std::shared_ptr<const EmbeddedIR> makeEmbeddedIR (const juce::AudioBuffer<float>& ir, double sampleRate,
                                                  const juce::String& fileName)
{
    const auto wav = encodeIRAsWav (ir, juce::roundToInt (sampleRate));
    auto embedded = std::make_shared<EmbeddedIR>();
    embedded->fileName = fileName;
    embedded->sha256 = sha256Of (wav.getData(), wav.getSize());
    embedded->base64Wav = juce::Base64::toBase64 (wav.getData(), wav.getSize());
    return embedded;
}

bool decodeEmbeddedIR (const EmbeddedIR& embedded, LoadedIR& result)
{
    const auto textLength = embedded.base64Wav.getNumBytesAsUTF8();
    // Checked before any decoding, so an oversized text costs no allocation. The limit works out
    // at 21,333,392 characters.
    if (textLength == 0 || textLength > (size_t) maxEmbeddedBase64Length)
        return false;

    // Four base64 characters carry three bytes, so this initial size covers the decoded WAV,
    // padding included.
    juce::MemoryOutputStream wav (textLength / 4 * 3);
    if (! juce::Base64::convertFromBase64 (wav, embedded.base64Wav)
        || sha256Of (wav.getData(), wav.getDataSize()) != embedded.sha256)
        return false;

    // The stream reads the decoded bytes in place, so wav must outlive it.
    juce::MemoryInputStream stream (wav.getData(), wav.getDataSize(), false);
    if (! loadIRFromUserStream (stream, result))
        return false;

    // Only the last extension goes: "Room.v2.wav" becomes "Room.v2".
    result.name = embedded.fileName.containsChar ('.') ? embedded.fileName.upToLastOccurrenceOf (".", false, false)
                                                       : embedded.fileName;
    return true;
}

juce::String fileNameOfPath (const juce::String& path)
{
    // A separator that does not occur leaves the text whole, so "C:\IRs\Room.wav" passes the first
    // cut and the second yields "Room.wav".
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}
} // namespace amp_dsp
