#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace velmora_render
{
/** The sample formats the renderer writes: 32-bit float, as DAWs bounce, keeps what lies
    above full scale; the PCM formats clip it. */
enum class WavFormat { float32, pcm24, pcm16 };

bool clipsAboveFullScale (WavFormat format) noexcept;

/** A WAV stream in `format`, written block by block; the header's lengths are filled in by
    finish(). The stream must be seekable and outlive the writer. */
class WavStreamWriter
{
public:
    WavStreamWriter (juce::OutputStream& stream, double sampleRate, int channels, WavFormat format);
    ~WavStreamWriter();

    /** Samples [0, count) of `audio`'s first `channels` channels; false if the stream refuses them. */
    bool write (const juce::AudioBuffer<float>& audio, int count);

    /** Completes the header; false if the stream refuses it. */
    bool finish();

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
    bool failed = false;
};
} // namespace velmora_render
