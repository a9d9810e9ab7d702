#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

namespace velmora_render
{
/** Input and output side by side as an engineer checks a bounce: each waveform as an
    overview, and both long-term spectra on a log frequency axis. */
juce::Image drawRenderPicture (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                               double sampleRate);

bool writePng (juce::OutputStream& stream, const juce::Image& image);
} // namespace velmora_render
