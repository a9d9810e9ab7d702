/*
 * Creates a folder with a unique name under the temporary directory, so that test runs side by
 * side do not meet, and fills it before a test sees it. The destructor deletes the folder with
 * everything in it, including files that tests have added.
 */
#include "UserIRFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace state_test
{
namespace
{
    void writeDecayingImpulse (const juce::File& file, int sampleRate)
    {
        juce::AudioBuffer<float> ir (1, 1024);
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (0, i, std::exp (-0.01f * (float) i) * (i % 2 == 0 ? 1.0f : -0.5f));

        juce::WavAudioFormat wavFormat;
        // The writer takes over the stream and completes the WAV header when it is destroyed, so
        // the file is whole once this function returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wavFormat.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 24, {}, 0));
        jassert (writer != nullptr);
        writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
    }
} // namespace

UserIRFiles::UserIRFiles()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-state-" + juce::Uuid().toString()))
{
    root.createDirectory();
    wav = root.getChildFile ("Small Room 44k.wav");
    textFile = root.getChildFile ("Broken Cab.wav");
    subFolder = root.getChildFile ("Cabinets");

    writeDecayingImpulse (wav, wavSampleRate);
    textFile.replaceWithText ("these are notes, not audio\n");
    subFolder.createDirectory();
}

UserIRFiles::~UserIRFiles() { root.deleteRecursively(); }
} // namespace state_test
