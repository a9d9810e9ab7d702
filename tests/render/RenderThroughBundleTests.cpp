// Renders through the built bundles: results in the chosen format, repeatable settings
// and states that reach the plug-in, alignment whatever the oversampler's latency, the
// user IR from the first sample, and VST3 and LV2 agreeing.

#include "RendererRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
juce::String path (const juce::File& file) { return file.getFullPathName(); }

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            largest = std::max (largest, std::abs (a.getSample (c, n) - b.getSample (c, n)));
    return largest;
}

double energy (const juce::AudioBuffer<float>& audio, int begin, int end)
{
    double sum = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int n = begin; n < end; ++n)
            sum += (double) audio.getSample (c, n) * audio.getSample (c, n);
    return sum;
}

/** A short guitar-like test signal: decaying harmonics, so the whole chain is exercised. */
juce::AudioBuffer<float> shortNote (double rate, double seconds)
{
    juce::AudioBuffer<float> note (1, (int) (rate * seconds));
    for (int n = 0; n < note.getNumSamples(); ++n)
    {
        const auto t = n / rate;
        float sample = 0.0f;
        for (int h = 1; h <= 6; ++h)
            sample += (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * h * t) / h);
        note.setSample (0, n, 0.2f * sample * (float) std::exp (-3.0 * t));
    }
    return note;
}

double parameterValueInState (const juce::File& stateFile, const juce::String& id)
{
    juce::MemoryBlock bytes;
    stateFile.loadFileAsData (bytes);
    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    if (xml == nullptr)
        return std::nan ("");
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return std::nan ("");
}

/** The peak figure, in dBFS, of the renderer's summary line. */
float peakInSummary (const RendererRun& run)
{
    // The sample peak ("..., peak 0.2 dBFS, RMS ..."), not the true peak later on the line.
    return run.messages.fromLastOccurrenceOf ("samples, peak ", false, false).getFloatValue();
}

class RenderThroughBundle : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

TEST_F (RenderThroughBundle, DemoRendersAFloatFileWithTheTailAndAPicture)
{
    const auto output = scratch.file ("demo-out.wav");
    const auto input = scratch.file ("demo-in.wav"), picture = scratch.file ("demo.png");
    const auto run = runRenderer ({ "--demo", "--save-input", path (input), "--png", path (picture), path (output) });
    ASSERT_EQ (run.exitCode, 0) << run.messages;

    const auto in = readWav (input), out = readWav (output);
    EXPECT_EQ (in.samples.getNumChannels(), 1);
    EXPECT_NEAR (in.samples.getNumSamples() / in.sampleRate, 12.0, 0.5);
    const auto inputPeakDb = juce::Decibels::gainToDecibels (in.samples.getMagnitude (0, in.samples.getNumSamples()));
    EXPECT_NEAR (inputPeakDb, -12.0, 1.0); // a DI's level, not a mastered file's

    EXPECT_EQ (out.bitsPerSample, 32);
    EXPECT_TRUE (out.floatingPoint && in.floatingPoint);
    EXPECT_EQ (out.sampleRate, 48000.0);
    EXPECT_EQ (out.samples.getNumChannels(), 2); // a mono DI on a stereo track
    EXPECT_EQ (out.samples.getNumSamples(), in.samples.getNumSamples() + 120000);

    EXPECT_TRUE (run.messages.contains ("latency ") && run.messages.contains ("peak ") && run.messages.contains (", RMS ")
                 && run.messages.contains (" dBFS") && run.messages.contains ("x real time")) << run.messages;
    auto image = juce::ImageFileFormat::loadFrom (picture);
    EXPECT_TRUE (image.isValid());

    // The amp at its defaults peaks just above full scale; the float file keeps that peak, as
    // the summary gives it, and the summary warns of no clipping.
    const auto outputPeakDb = juce::Decibels::gainToDecibels (out.samples.getMagnitude (0, out.samples.getNumSamples()));
    EXPECT_GT (outputPeakDb, 0.0f);
    EXPECT_NEAR (outputPeakDb, peakInSummary (run), 0.05f);
    EXPECT_FALSE (run.messages.contains ("clipped")) << run.messages;
}

TEST_F (RenderThroughBundle, FormatIsFloatOr24Or16BitsAndOnlyThePcmFilesClip)
{
    const auto input = scratch.file ("in.wav");
    writeWav (input, shortNote (48000.0, 0.3), 48000.0);
    const struct
    {
        const char* format;
        int bits;
        bool clips;
    } cases[] = { { "float", 32, false }, { "24", 24, true }, { "16", 16, true } };

    for (const auto& c : cases)
    {
        // Driven hot, so that the amp's output goes well above full scale.
        const auto output = scratch.file (juce::String ("out-") + c.format + ".wav");
        const auto run = runRenderer ({ "--format", c.format, "--set", "input_gain=18", "--set", "output_level=12",
                                        "--set", "clean_reverb=0", "--layout", "mono", path (input), path (output) });
        ASSERT_EQ (run.exitCode, 0) << run.messages;
        ASSERT_GT (peakInSummary (run), 1.0f) << c.format;

        const auto out = readWav (output);
        EXPECT_EQ (out.bitsPerSample, c.bits) << c.format;
        EXPECT_EQ (out.floatingPoint, ! c.clips) << c.format;
        const auto filePeakDb = juce::Decibels::gainToDecibels (out.samples.getMagnitude (0, out.samples.getNumSamples()));
        if (c.clips)
            EXPECT_LE (filePeakDb, 0.0f) << c.format;
        else
            EXPECT_NEAR (filePeakDb, peakInSummary (run), 0.05f) << c.format;
        EXPECT_EQ (run.messages.contains ("(above full scale: clipped in the file)"), c.clips) << run.messages;
    }
}

TEST_F (RenderThroughBundle, KeepsTheInputRateAndTheChosenLayout)
{
    const auto input = scratch.file ("in.wav"), output = scratch.file ("out.wav");
    writeWav (input, shortNote (44100.0, 0.5), 44100.0);
    struct LayoutCase
    {
        const char* layout;
        int channels;
    };
    for (const auto& [layout, channels] : { LayoutCase { "mono", 1 }, LayoutCase { "stereo", 2 },
                                            LayoutCase { "mono-to-stereo", 2 } })
    {
        const auto run = runRenderer ({ "--layout", layout, "--block", "100", path (input), path (output) });
        ASSERT_EQ (run.exitCode, 0) << run.messages;
        const auto out = readWav (output);
        EXPECT_EQ (out.sampleRate, 44100.0) << layout;
        EXPECT_EQ (out.samples.getNumChannels(), channels) << layout;
        EXPECT_EQ (out.samples.getNumSamples(), 22050 + 110250) << layout;
    }
}

TEST_F (RenderThroughBundle, SettingsReachThePluginAndASavedStateRendersTheSameSamples)
{
    const auto input = scratch.file ("in.wav");
    writeWav (input, shortNote (48000.0, 0.5), 48000.0);
    const auto firstState = scratch.file ("first.state"), secondState = scratch.file ("second.state");
    const auto firstOut = scratch.file ("first.wav"), secondOut = scratch.file ("second.wav");

    ASSERT_EQ (runRenderer ({ "--set", "clean_volume=7.33", "--set", "os_factor=8x", "--set", "ir_b_stock=0",
                              "--set", "output_level=-6dB", "--set", "cab_bypass=on", "--save-state", path (firstState),
                              path (input), path (firstOut) })
                   .exitCode,
               0);
    // The plug-in itself snaps the knob to its 0.05 step.
    EXPECT_NEAR (parameterValueInState (firstState, "clean_volume"), 7.35, 1.0e-4);
    EXPECT_EQ (parameterValueInState (firstState, "os_factor"), 2.0);
    EXPECT_EQ (parameterValueInState (firstState, "ir_b_stock"), 0.0);
    EXPECT_NEAR (parameterValueInState (firstState, "output_level"), -6.0, 1.0e-4);
    EXPECT_EQ (parameterValueInState (firstState, "cab_bypass"), 1.0);
    EXPECT_NEAR (parameterValueInState (firstState, "clean_bass"), 5.0, 1.0e-4); // untouched: default

    ASSERT_EQ (runRenderer ({ "--state", path (firstState), "--save-state", path (secondState), path (input),
                              path (secondOut) })
                   .exitCode,
               0);
    juce::MemoryBlock a, b;
    firstState.loadFileAsData (a);
    secondState.loadFileAsData (b);
    EXPECT_TRUE (a == b);
    EXPECT_EQ (largestDifference (readWav (firstOut).samples, readWav (secondOut).samples), 0.0f);
}

TEST_F (RenderThroughBundle, OutputStaysAlignedWhateverTheOversamplerDelays)
{
    const auto input = scratch.file ("clicks.wav");
    auto clicks = clickAt (4800, 24000);
    clicks.setSample (0, 14400, 0.5f);
    writeWav (input, clicks, 48000.0);

    juce::AudioBuffer<float> outputs[2];
    int latencies[2] {};
    const char* modes[] = { "IIR (Min-Phase)", "Linear Phase" };
    for (int i = 0; i < 2; ++i)
    {
        const auto output = scratch.file ("out" + juce::String (i) + ".wav");
        const auto run = runRenderer ({ "--set", "os_factor=8x", "--set", juce::String ("os_mode=") + modes[i],
                                        "--set", "clean_reverb=0", "--set", "cab_bypass=1", "--layout", "mono",
                                        path (input), path (output) });
        ASSERT_EQ (run.exitCode, 0) << run.messages;
        latencies[i] = reportedLatencyIn (run);
        outputs[i] = readWav (output).samples;
    }
    if (latencies[0] == latencies[1])
        GTEST_SKIP() << "the plug-in reports the same latency (" << latencies[0] << ") for both filters";

    // The response to the first click peaks at the same place in both renders, near the click.
    auto peakAround = [] (const juce::AudioBuffer<float>& audio, int from, int to)
    {
        int where = from;
        for (int n = from; n < to; ++n)
            if (std::abs (audio.getSample (0, n)) > std::abs (audio.getSample (0, where)))
                where = n;
        return where;
    };
    const auto iirPeak = peakAround (outputs[0], 4000, 9000), linearPeak = peakAround (outputs[1], 4000, 9000);
    EXPECT_NEAR (linearPeak, iirPeak, 4);
    EXPECT_NEAR (linearPeak, 4800, 48);
}

TEST_F (RenderThroughBundle, UserIrInSlotBSoundsFromTheFirstSample)
{
    // The IR is a bare click 300 samples late: the output stays silent until then only if
    // that IR, not the stock cabinet it replaces, convolves the very first block.
    constexpr int irDelay = 300;
    const auto ir = scratch.file ("late-click-ir.wav"), input = scratch.file ("click.wav");
    writeWav (ir, clickAt (irDelay, 2048), 48000.0);
    writeWav (input, clickAt (0, 9600), 48000.0);

    auto render = [&] (juce::StringArray extra, const juce::String& name)
    {
        juce::StringArray arguments { "--set", "ir_blend=1", "--set", "clean_reverb=0", "--layout", "mono" };
        arguments.addArray (extra);
        arguments.addArray ({ path (input), path (scratch.file (name)) });
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.messages;
        return readWav (scratch.file (name)).samples;
    };

    const auto stock = render ({}, "stock.wav");
    const auto bypassed = render ({ "--set", "cab_bypass=1" }, "bypassed.wav");
    if (largestDifference (stock, bypassed) < 1.0e-6f)
        GTEST_SKIP() << "the plug-in's cabinet stage does not convolve yet";

    const auto withFile = render ({ "--ir-b", path (ir) }, "file-ir.wav");
    const auto early = energy (withFile, 0, irDelay - 50), late = energy (withFile, irDelay, irDelay + 2000);
    ASSERT_GT (late, 0.0);
    EXPECT_LT (early, 1.0e-4 * late);
    // The stock cabinet does sound early: the window would have caught it.
    EXPECT_GT (energy (stock, 0, irDelay - 50), 1.0e-2 * energy (stock, 0, irDelay + 2000));
}

TEST_F (RenderThroughBundle, Vst3AndLv2RenderTheSameFile)
{
    if (! juce::File (lv2Bundle()).isDirectory())
        GTEST_SKIP() << "no LV2 bundle in this build";

    constexpr double rate = 48000.0;
    const auto input = scratch.file ("in.wav");
    auto notes = shortNote (rate, 2.5);
    notes.addFrom (0, (int) (1.25 * rate), shortNote (rate, 1.25), 0, 0, (int) (1.25 * rate));
    writeWav (input, notes, rate);

    auto render = [&] (juce::StringArray arguments, const juce::String& name)
    {
        arguments.addArray ({ "--layout", "stereo", "--save-state", path (scratch.file (name + ".state")), path (input),
                              path (scratch.file (name + ".wav")) });
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.messages;
        // A latency figure that changed under way would leave the output out of line.
        EXPECT_FALSE (run.messages.contains ("warning")) << run.messages;
        juce::MemoryBlock state;
        scratch.file (name + ".state").loadFileAsData (state);
        return std::tuple { readWav (scratch.file (name + ".wav")).samples, state, reportedLatencyIn (run) };
    };
    const juce::StringArray lv2 { "--plugin", lv2Bundle() };

    // At the defaults the two formats give the same samples from the first one on.
    const auto [vst3Default, vst3DefaultState, vst3DefaultLatency] = render ({}, "vst3-default");
    const auto [lv2Default, lv2DefaultState, lv2DefaultLatency] = render (lv2, "lv2-default");
    EXPECT_EQ (lv2DefaultLatency, vst3DefaultLatency);
    ASSERT_GT (vst3Default.getNumSamples(), 0);
    EXPECT_LE (largestDifference (vst3Default, lv2Default), 1.0e-6f);

    // With settings both end in the same state. JUCE's LV2 host hands a state over only after
    // the plug-in has been prepared, so its render glides from the defaults at the start;
    // once that has settled (no reverb to carry it on) the samples agree again.
    const juce::StringArray settings { "--set", "clean_volume=6.5", "--set", "clean_treble=3", "--set", "os_factor=2x",
                                       "--set", "input_gain=4.5", "--set", "clean_reverb=0" };
    auto lv2Settings = settings;
    lv2Settings.addArray (lv2);
    const auto [vst3Set, vst3SetState, vst3SetLatency] = render (settings, "vst3-set");
    const auto [lv2Set, lv2SetState, lv2SetLatency] = render (lv2Settings, "lv2-set");
    EXPECT_TRUE (vst3SetState == lv2SetState) << "the two formats hold different states";
    EXPECT_EQ (lv2SetLatency, vst3SetLatency) << "the 2x setting's latency, not the default's";
    EXPECT_NE (vst3SetLatency, vst3DefaultLatency);
    EXPECT_FALSE (vst3SetState == vst3DefaultState);

    const auto settled = (int) (1.0 * rate);
    ASSERT_EQ (vst3Set.getNumSamples(), lv2Set.getNumSamples());
    juce::AudioBuffer<float> vst3Late (2, vst3Set.getNumSamples() - settled), lv2Late (2, lv2Set.getNumSamples() - settled);
    for (int c = 0; c < 2; ++c)
    {
        vst3Late.copyFrom (c, 0, vst3Set, c, settled, vst3Late.getNumSamples());
        lv2Late.copyFrom (c, 0, lv2Set, c, settled, lv2Late.getNumSamples());
    }
    EXPECT_LE (largestDifference (vst3Late, lv2Late), 1.0e-6f);
    EXPECT_GT (largestDifference (vst3Set, vst3Default), 1.0e-3f); // the settings did change the sound
}
} // namespace
