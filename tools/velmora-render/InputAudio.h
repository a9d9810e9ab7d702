#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace velmora_render
{
/** The render's input, read block by block so that memory stays flat whatever its length. */
class InputAudio
{
public:
    virtual ~InputAudio() = default;

    int getNumChannels() const noexcept { return channels; }
    double getSampleRate() const noexcept { return sampleRate; }
    juce::int64 getLength() const noexcept { return length; }

    /** What is wrong with the input that the render goes on without, e.g. "input file x.wav
        promises 18.00 s, holds 0.21 s"; empty when nothing is. */
    const juce::String& getWarning() const noexcept { return warning; }

    /** Fills samples [0, count) of `dest`'s first getNumChannels() channels with the input from
        sample `start` on (silence past the end); throws RenderError with the reason when the
        file cannot be read. */
    virtual void read (juce::AudioBuffer<float>& dest, juce::int64 start, int count) = 0;

protected:
    int channels = 0;
    double sampleRate = 0.0;
    juce::int64 length = 0;
    juce::String warning;
};

/** A mono or stereo WAV file, opened through the checks every outside file passes (a regular
    file, opened without blocking). Throws RenderError when it is missing, not a regular file,
    unreadable, not a WAV file, empty or has more than two channels. A file shorter than its
    header promises is taken as far as it goes, with a warning. */
std::unique_ptr<InputAudio> openWavInput (const juce::File& file, const juce::String& whatItIs);

/** Audio already in memory (the demo riff). */
std::unique_ptr<InputAudio> inputFromMemory (juce::AudioBuffer<float> samples, double sampleRate);
} // namespace velmora_render
