/*
 * Supplies the render's input from a WAV file or from a buffer in memory behind one interface.
 * Both constructors settle the channels, sample rate and length up front; read() then limits a
 * request to that length and leaves silence in the rest of the block. The WAV side reports its
 * failures as a RenderError whose text begins with the file's description and path.
 */
#include "InputAudio.h"
#include "RenderError.h"

#include "dsp/cabinet/WavStructureCheck.h"
#include "dsp/files/OutsideFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velmora_render
{
namespace
{
juce::String seconds (juce::int64 samples, double sampleRate)
{
    return juce::String ((double) samples / sampleRate, 2) + " s";
}

class WavFileInput final : public InputAudio
{
public:
    WavFileInput (const juce::File& file, const juce::String& whatItIs)
        : where (whatItIs + " " + file.getFullPathName())
    {
        if (file.isDirectory())
            fail ("is a folder, not a file");
        amp_dsp::OutsideFileStatus status;
        auto opened = amp_dsp::openOutsideFile (file, status);
        if (opened == nullptr)
            fail (status.problem == amp_dsp::OutsideFileProblem::missing ? juce::String ("not found") : ": " + status.reason);
        stream = opened.get();

        // The header's promise is not trusted: the structure check counts the frames the file holds.
        const auto layout = amp_dsp::checkWavStructure (*stream);
        stream->setPosition (0);
        juce::WavAudioFormat wav;
        // Passing true lets JUCE delete the stream when it finds no WAV format, so `stream` must
        // not be used after a null reader. fail() reads only `where`; failIfUnreadable() uses the
        // stream and therefore comes after the null check.
        reader.reset (wav.createReaderFor (opened.release(), true));
        if (reader == nullptr)
            fail ("is not a WAV file this program can read");
        failIfUnreadable();

        channels = (int) reader->numChannels;
        sampleRate = reader->sampleRate;
        if (channels < 1 || channels > 2)
            fail ("has " + juce::String (channels) + " channels; only mono and stereo are taken");
        if (reader->lengthInSamples <= 0 || sampleRate <= 0.0)
            fail ("holds no audio");

        length = reader->lengthInSamples;
        if (layout && layout->framesPresent < length)
        {
            warning = where + " promises " + seconds (length, sampleRate) + ", holds "
                      + seconds (layout->framesPresent, sampleRate);
            // From here on getLength() and read() go by the frames present, while
            // reader->lengthInSamples keeps the header's figure for the message below. With 864000
            // frames promised at 48 kHz and 10080 present, the warning says 18.00 s and 0.21 s.
            length = layout->framesPresent;
            if (length <= 0)
                fail ("holds no audio (its header promises " + seconds (reader->lengthInSamples, sampleRate) + ")");
        }
    }

    void read (juce::AudioBuffer<float>& dest, juce::int64 start, int count) override
    {
        for (int c = 0; c < channels; ++c)
            dest.clear (c, 0, count);
        // With length 1000, a read of 256 from 900 gets 100 samples, and one from 1200 gives -200,
        // limited to 0. The channels were cleared first, so the remainder is silence.
        const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, length - start);
        if (available > 0)
            reader->read (&dest, 0, available, start, true, channels > 1);
        failIfUnreadable();
    }

private:
    // A text that starts with ':' is joined straight to the path, others after a space: "x.wav:
    // reason" but "x.wav not found".
    [[noreturn]] void fail (const juce::String& what) const
    {
        throw RenderError ((where + (what.startsWithChar (':') ? "" : " ") + what).toStdString());
    }

    void failIfUnreadable() const
    {
        if (stream != nullptr && stream->getReadError().isNotEmpty())
            fail (": " + stream->getReadError());
    }

    juce::String where;
    amp_dsp::OutsideFileStream* stream = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
};

class MemoryInput final : public InputAudio
{
public:
    MemoryInput (juce::AudioBuffer<float> samples, double rate) : audio (std::move (samples))
    {
        channels = audio.getNumChannels();
        sampleRate = rate;
        length = audio.getNumSamples();
    }

    void read (juce::AudioBuffer<float>& dest, juce::int64 start, int count) override
    {
        // With start at 0 or above, available > 0 implies start < length, which came from an int,
        // so the cast of start below loses nothing.
        const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, length - start);
        for (int c = 0; c < channels; ++c)
        {
            dest.clear (c, 0, count);
            if (available > 0)
                dest.copyFrom (c, 0, audio, c, (int) start, available);
        }
    }

private:
    juce::AudioBuffer<float> audio;
};
} // namespace

std::unique_ptr<InputAudio> openWavInput (const juce::File& file, const juce::String& whatItIs)
{
    return std::make_unique<WavFileInput> (file, whatItIs);
}

std::unique_ptr<InputAudio> inputFromMemory (juce::AudioBuffer<float> samples, double sampleRate)
{
    return std::make_unique<MemoryInput> (std::move (samples), sampleRate);
}
} // namespace velmora_render
