#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace velmora_render
{
struct InputAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a mono or stereo WAV file whole; throws RenderError when it is missing, unreadable,
    not a WAV file, empty or has more than two channels. */
InputAudio readWavInput (const juce::File& file, const juce::String& whatItIs);
} // namespace velmora_render
