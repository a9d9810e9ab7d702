#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** One run of the velmora-render program. */
struct RendererRun
{
    int exitCode = -1;
    juce::String messages; // stdout and stderr
};

RendererRun runRenderer (const juce::StringArray& arguments);

/** One run of any program, `command` being its path and arguments; exit code -1 when it
    was still running after `timeoutMs` and had to be ended. It may print at most what a
    pipe holds (64 KB). */
RendererRun runProgram (const juce::StringArray& command, int timeoutMs = 60000);

/** A fresh folder for one test's files, removed afterwards. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder;
};

struct WavContent
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

WavContent readWav (const juce::File& file);
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);

/** A mono click of full scale at `position`, silence elsewhere. */
juce::AudioBuffer<float> clickAt (int position, int length);

/** The latency figure in the renderer's summary line. */
int reportedLatencyIn (const RendererRun& run);

juce::String lv2Bundle();
