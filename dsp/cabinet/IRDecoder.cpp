#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/NonFiniteSamples.h"
#include "dsp/cabinet/StockCabinets.h"
#include "dsp/cabinet/WavStructureCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace amp_dsp
{
namespace
{
// Only the first two seconds at the source's own rate are used.
juce::int64 maxFramesFor (double rate) { return (juce::int64) (2.0 * rate); }

bool decode (std::unique_ptr<juce::AudioFormatReader> reader, LoadedIR& result)
{
    if (reader == nullptr || reader->lengthInSamples < 1 || reader->sampleRate <= 0.0)
        return false;

    const auto numSamples = (int) juce::jmin (reader->lengthInSamples, maxFramesFor (reader->sampleRate));
    const auto numChannels = juce::jlimit (1, 2, (int) reader->numChannels);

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
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (streamToOwn, true));
}

bool loadStock (int stockIndex, LoadedIR& result)
{
    const auto stock = getStockIR (stockIndex);
    result.name = stock.displayName;
    return decode (makeReader (new juce::MemoryInputStream (stock.data, (size_t) stock.size, false)), result);
}

bool loadFile (const juce::String& path, LoadedIR& result)
{
    // A saved path from another system, or a relative one, names no file here.
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return false;

    result.name = file.getFileNameWithoutExtension();
    return loadIRFromUserStream (stream, result);
}
} // namespace

bool loadIRFromUserStream (juce::InputStream& stream, LoadedIR& result)
{
    // JUCE's WAV parser trusts chunk fields (divisions by a zero channel count, allocations
    // sized from chunk lengths, endless loops on odd frames): it only ever sees a plain copy
    // of the checked format and sample data, bounded by the two-second cut.
    const auto layout = checkWavStructure (stream);
    if (! layout)
        return false;

    juce::MemoryBlock plainWav;
    if (! copyAsPlainWav (stream, *layout, maxFramesFor (layout->sampleRate), plainWav))
        return false;

    return decode (makeReader (new juce::MemoryInputStream (plainWav, false)), result);
}

bool loadIRBuffer (const IRRequest& request, LoadedIR& result)
{
    const auto loadedAs = [&result] (IRSourceOrigin origin)
    {
        result.origin = origin;
        return true;
    };

    if (! request.isFile)
        return loadStock (request.stockIndex, result) && loadedAs (IRSourceOrigin::stockCabinet);
    if (loadFile (request.path, result))
        return loadedAs (IRSourceOrigin::userFile);
    if (request.embedded != nullptr && decodeEmbeddedIR (*request.embedded, result))
        return loadedAs (IRSourceOrigin::embeddedCopy);
    return request.fallbackStockIndex >= 0 && loadStock (request.fallbackStockIndex, result)
           && loadedAs (IRSourceOrigin::missingFile);
}
} // namespace amp_dsp
