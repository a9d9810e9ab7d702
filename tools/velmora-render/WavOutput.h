#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace velmora_render
{
/** The sample formats the renderer writes: 32-bit float, as DAWs bounce, keeps what lies
    above full scale; the PCM formats clip it. */
enum class WavFormat { float32, pcm24, pcm16 };

bool clipsAboveFullScale (WavFormat format) noexcept;

/** Writes `audio` as a WAV stream in `format`; false if the stream refuses it. */
bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate, WavFormat format);
} // namespace velmora_render
