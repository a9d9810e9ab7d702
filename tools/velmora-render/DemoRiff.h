#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora_render
{
/** The built-in input: about 12 s of a clean electric guitar played straight into the
    desk (single notes, double stops and open chords), synthesised as plucked strings.
    The same samples on every run; peak near -12 dBFS like a real DI. Mono. */
juce::AudioBuffer<float> makeDemoRiff (double sampleRate);

constexpr double demoSampleRate = 48000.0;
} // namespace velmora_render
