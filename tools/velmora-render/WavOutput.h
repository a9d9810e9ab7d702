#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace velmora_render
{
/** Writes `audio` as a 24-bit PCM WAV stream; false if the stream refuses it. */
bool writeWav24 (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace velmora_render
