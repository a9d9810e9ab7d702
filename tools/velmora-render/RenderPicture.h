#pragma once

#include "LongTermSpectrum.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velmora_render
{
/** What the picture shows of one signal: its lowest and highest sample in each column of the
    waveform plot (all channels), and its long-term spectrum. */
struct SignalOverview
{
    juce::int64 length = 0;
    std::vector<juce::Range<float>> columns;
    LongTermSpectrum spectrum;
};

/** Gathers a signal's overview block by block, so that the picture needs no whole signal:
    memory holds one value pair per column and one spectrum frame. */
class SignalOverviewBuilder
{
public:
    /** `length`: the number of samples the signal will have. */
    SignalOverviewBuilder (int channels, double sampleRate, juce::int64 length);

    /** Samples [0, count) of the first `channels` channels of `audio`, following what came before. */
    void add (const juce::AudioBuffer<float>& audio, int count);

    SignalOverview result();

private:
    int channels;
    juce::int64 added = 0;
    SignalOverview overview;
    LongTermSpectrumBuilder spectrum;
    size_t nextColumn = 0;
};

/** Input and output side by side as an engineer checks a bounce: each waveform as an
    overview, and both long-term spectra on a log frequency axis. */
juce::Image drawRenderPicture (const SignalOverview& input, const SignalOverview& output, double sampleRate);

bool writePng (juce::OutputStream& stream, const juce::Image& image);
} // namespace velmora_render
