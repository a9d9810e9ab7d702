// A project as a user moves it: saved with a user IR in slot B, reopened where that file is
// not, it renders the very same samples, and its state goes on carrying the IR.

#include "RendererRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
juce::String path (const juce::File& file) { return file.getFullPathName(); }

juce::AudioBuffer<float> pluckedNote (double rate, double seconds)
{
    juce::AudioBuffer<float> note (1, (int) (rate * seconds));
    for (int n = 0; n < note.getNumSamples(); ++n)
    {
        const auto t = n / rate;
        note.setSample (0, n, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 196.0 * t) * std::exp (-4.0 * t)));
    }
    return note;
}

/** A stereo cabinet-like IR at 44.1 kHz, so that the copy also goes through the rate conversion. */
juce::AudioBuffer<float> stereoCabinet()
{
    juce::AudioBuffer<float> ir (2, 3000);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < ir.getNumSamples(); ++n)
            ir.setSample (ch, n, (float) (std::exp (-0.003 * n) * std::sin (0.21 * n + ch) * (n < 5 ? 0.2 : 0.6)));
    return ir;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample (c, n) != b.getSample (c, n))
                return false;
    return true;
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST (PortableState, AProjectReopenedWithoutItsIrFileRendersTheSameSamples)
{
    ScratchFolder scratch;
    const auto input = scratch.file ("riff.wav"), cabinet = scratch.file ("My Cab.wav");
    writeWav (input, pluckedNote (48000.0, 0.5), 48000.0);
    writeWav (cabinet, stereoCabinet(), 44100.0);

    const auto render = [&] (juce::StringArray options, const juce::String& outputName)
    {
        options.addArray ({ "--set", "ir_blend=1", path (input), path (scratch.file (outputName)) });
        const auto run = runRenderer (options);
        EXPECT_EQ (run.exitCode, 0) << run.messages;
        return readWav (scratch.file (outputName)).samples;
    };

    const auto project = scratch.file ("project.state");
    const auto original = render ({ "--ir-b", path (cabinet), "--save-state", path (project) }, "original.wav");
    const auto xml = juce::AudioProcessor::getXmlFromBinary (contentOf (project).getData(), (int) contentOf (project).getSize());
    ASSERT_NE (xml, nullptr);
    const auto* copy = xml->getChildByName ("EMBEDDED_IR");
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getStringAttribute ("fileName"), "My Cab.wav");

    // The user's IR folder did not come along to the other computer.
    ASSERT_TRUE (cabinet.moveFileTo (scratch.file ("elsewhere.wav")));

    const auto savedAgain = scratch.file ("saved-again.state");
    const auto reopened = render ({ "--state", path (project), "--save-state", path (savedAgain) }, "reopened.wav");
    EXPECT_TRUE (sameSamples (reopened, original));
    EXPECT_TRUE (contentOf (savedAgain) == contentOf (project)) << "the state carries its copy on";

    // The cabinet IR is what makes the difference: without it, B is its stock cabinet.
    EXPECT_FALSE (sameSamples (render ({}, "stock.wav"), original));
}
