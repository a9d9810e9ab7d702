#include "RendererRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

RendererRun runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command { VELMORA_RENDER_EXE, "--quiet" };
    command.addArray (arguments);
    return runProgram (command);
}

RendererRun runProgram (const juce::StringArray& command, int timeoutMs)
{
    RendererRun run;
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // The programs print far less than a pipe holds, so the wait comes first: a program that
    // hangs is ended at the bound instead of holding the test.
    const auto finished = process.waitForProcessToFinish (timeoutMs);
    if (! finished)
        process.kill();
    run.messages = process.readAllProcessOutput();
    if (! finished)
        return run;
    run.exitCode = (int) process.getExitCode();
    return run;
}

ScratchFolder::ScratchFolder()
    // ctest runs the cases as parallel processes: a name picked by "first one not there"
    // can be picked by two of them, and one would delete the other's files.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("velmora-render-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

WavContent readWav (const juce::File& file)
{
    WavContent content;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return content;
    content.sampleRate = reader->sampleRate;
    content.bitsPerSample = (int) reader->bitsPerSample;
    content.floatingPoint = reader->usesFloatingPointData;
    content.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&content.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return content;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        file.createOutputStream().release(), sampleRate, (unsigned int) samples.getNumChannels(), 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

juce::AudioBuffer<float> clickAt (int position, int length)
{
    juce::AudioBuffer<float> click (1, length);
    click.clear();
    click.setSample (0, position, 1.0f);
    return click;
}

int reportedLatencyIn (const RendererRun& run)
{
    return run.messages.fromFirstOccurrenceOf ("latency ", false, false).getIntValue();
}

juce::String lv2Bundle()
{
    return VELMORA_LV2_BUNDLE;
}
