#include "InputAudio.h"
#include "RenderError.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velmora_render
{
InputAudio readWavInput (const juce::File& file, const juce::String& whatItIs)
{
    const auto where = whatItIs.toStdString() + " " + file.getFullPathName().toStdString();
    if (file.isDirectory())
        throw RenderError (where + " is a folder, not a file");
    if (! file.existsAsFile())
        throw RenderError (where + " not found");

    auto stream = file.createInputStream();
    if (stream == nullptr)
        throw RenderError (where + " cannot be read");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        throw RenderError (where + " is not a WAV file this program can read");

    const auto channels = (int) reader->numChannels;
    if (channels < 1 || channels > 2)
        throw RenderError (where + " has " + std::to_string (channels) + " channels; only mono and stereo are taken");
    if (reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0)
        throw RenderError (where + " holds no audio");
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        throw RenderError (where + " is too long to render in one go");

    InputAudio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize (channels, (int) reader->lengthInSamples);
    if (! reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, channels > 1))
        throw RenderError (where + " could not be read to the end");
    return audio;
}
} // namespace velmora_render
