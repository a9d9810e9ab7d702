/*
 * Fills a LoadedIR from a stock cabinet, a user's WAV file or the copy embedded in a saved state.
 * For a file request, loadIRBuffer tries the file, then the copy, then a fallback cabinet, and
 * records which one supplied the samples. User files are checked and rewritten as a plain WAV
 * before JUCE's reader sees them, while stock data goes to it directly. Functions returning a
 * string give the problem, empty on success.
 */
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRLevelLimits.h"
#include "dsp/cabinet/IRSampleRateRange.h"
#include "dsp/cabinet/NonFiniteSamples.h"
#include "dsp/cabinet/StockCabinets.h"
#include "dsp/cabinet/WavStructureCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <memory>

namespace amp_dsp
{
namespace
{
// Only the first two seconds at the source's own rate are used.
juce::int64 maxFramesFor (double rate) { return (juce::int64) (2.0 * rate); }

// The result is filled step by step, so after a false return its buffer may already be resized or
// partly written.
bool decode (std::unique_ptr<juce::AudioFormatReader> reader, LoadedIR& result)
{
    if (reader == nullptr || reader->lengthInSamples < 1 || reader->sampleRate <= 0.0)
        return false;

    // The minimum is taken in 64 bits before narrowing to int. Ten seconds at 48 kHz, 480,000
    // frames, are cut to 96,000.
    const auto numSamples = (int) juce::jmin (reader->lengthInSamples, maxFramesFor (reader->sampleRate));
    // Of a file with more than two channels, the first two are kept.
    const auto numChannels = juce::jlimit (1, 2, (int) reader->numChannels);

    // A rate below 0.5 Hz makes two seconds round down to no frames.
    if (numSamples < 1)
        return false;

    result.buffer.setSize (numChannels, numSamples);
    if (! reader->read (&result.buffer, 0, numSamples, 0, true, numChannels == 2))
        return false;

    zeroNonFinite (result.buffer);
    result.nativeRate = reader->sampleRate;
    return true;
}

std::unique_ptr<juce::AudioFormatReader> makeReader (juce::InputStream* streamToOwn)
{
    juce::WavAudioFormat wav;
    // The true makes JUCE delete the stream even when it cannot open it, so a null reader leaks
    // nothing.
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (streamToOwn, true));
}

bool loadStock (int stockIndex, LoadedIR& result)
{
    const auto stock = getStockIR (stockIndex);
    result.name = stock.displayName;
    return decode (makeReader (new juce::MemoryInputStream (stock.data, (size_t) stock.size, false)), result);
}

// A file without the RIFF/WAVE signature is no WAV at all; one with it is damaged or in a
// form the loader does not take.
juce::String structureProblem (juce::InputStream& stream)
{
    // The structure check has moved the stream, hence the rewind. Bytes 4 to 7 hold the RIFF size
    // and are not compared; a stream shorter than 12 bytes counts as no WAV.
    char header[12] {};
    const auto isWav = stream.setPosition (0) && stream.read (header, 12) == 12
                       && std::memcmp (header, "RIFF", 4) == 0 && std::memcmp (header + 8, "WAVE", 4) == 0;
    return isWav ? "unreadable (damaged or unsupported WAV)" : "unreadable (not a WAV file)";
}

juce::String loadFile (const juce::String& path, LoadedIR& result, const UserIRFileReader& readFile)
{
    const auto bytes = readFile (path);
    if (bytes.problem.isNotEmpty())
        return bytes.problem;
    // A relative path is reported as missing, since juce::File expects an absolute one.
    if (! juce::File::isAbsolutePath (path))
        return missingFileProblem;

    juce::MemoryInputStream stream (bytes.data, false);
    const auto problem = decodeUserWav (stream, result);
    if (problem.isEmpty())
        result.name = juce::File (path).getFileNameWithoutExtension();
    return problem;
}
} // namespace

juce::String decodeUserWav (juce::InputStream& stream, LoadedIR& result)
{
    // JUCE's WAV parser trusts chunk fields (divisions by a zero channel count, allocations
    // sized from chunk lengths, endless loops on odd frames): it only ever sees a plain copy
    // of the checked format and sample data, bounded by the two-second cut.
    const auto layout = checkWavStructure (stream);
    if (! layout)
        return structureProblem (stream);

    // Must precede the copy, whose length grows with the claimed rate.
    if (layout->sampleRate < minIRSampleRate || layout->sampleRate > maxIRSampleRate)
        return "unreadable (a rate of " + juce::String (layout->sampleRate) + " Hz)";

    const auto playingFrames = maxFramesFor (layout->sampleRate);
    juce::MemoryBlock plainWav;
    if (! copyAsPlainWav (stream, *layout, playingFrames, plainWav)
        || ! decode (makeReader (new juce::MemoryInputStream (plainWav, false)), result))
        return "unreadable (damaged or unsupported WAV)";

    // Has to use the source's frame count, because the reader only saw the shortened copy. At 48
    // kHz, 144,000 frames set the flag and exactly 96,000 do not.
    result.cutToPlayingLength = layout->framesPresent > playingFrames;
    return irLevelProblem (result.buffer);
}

bool loadIRBuffer (const IRRequest& request, LoadedIR& result, const UserIRFileReader& readFile)
{
    // Returns true so that it can end an && chain, which sets the origin only after a successful
    // load.
    const auto loadedAs = [&result] (IRSourceOrigin origin)
    {
        result.origin = origin;
        return true;
    };

    if (! request.isFile)
        return loadStock (request.stockIndex, result) && loadedAs (IRSourceOrigin::stockCabinet);

    // The problem stays in the result when a copy or cabinet steps in, so the caller can still
    // tell why the file was not used.
    result.fileProblem = loadFile (request.path, result, readFile);
    if (result.fileProblem.isEmpty())
        return loadedAs (IRSourceOrigin::userFile);

    if (request.embedded != nullptr)
    {
        if (decodeEmbeddedIR (*request.embedded, result))
            return loadedAs (IRSourceOrigin::embeddedCopy);
        // A damaged copy is only flagged; the fallback cabinet is still tried.
        result.embeddedDamaged = true;
    }
    // A negative index means no fallback, and the load fails. Otherwise the origin says
    // missingFile, although the samples and name are the stock cabinet's.
    return request.fallbackStockIndex >= 0 && loadStock (request.fallbackStockIndex, result)
           && loadedAs (IRSourceOrigin::missingFile);
}
} // namespace amp_dsp
