// Switching presets while audio runs: parameters glide as under host automation and cabinets
// crossfade, so the switch adds no click to a steady tone.

#include "ScratchPresetFolder.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"

#include <gtest/gtest.h>

#include <cmath>

namespace preset_test
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    /** A steady 110 Hz tone through the processor, a preset switch at a block boundary. */
    struct SwitchRun
    {
        CleanAmpProcessor processor;
        amp_ui::presets::PresetSession session { processor };
        std::vector<float> output;
        int phase = 0;

        SwitchRun (const char* from)
        {
            processor.setNonRealtime (true); // each block starts with its cabinet loaded: the crossfade begins at once
            processor.setPlayConfigDetails (1, 1, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            session.load (*session.getLibrary().find (from));
        }

        void play (double seconds)
        {
            juce::AudioBuffer<float> buffer (1, blockSize);
            juce::MidiBuffer midi;
            for (int b = 0; b < (int) (seconds * sampleRate / blockSize); ++b)
            {
                for (int i = 0; i < blockSize; ++i, ++phase)
                    buffer.setSample (0, i, 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * phase / sampleRate));
                processor.processBlock (buffer, midi);
                output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
        }

        /** The largest second difference in [from, to) seconds: a step shows as a spike there. */
        double largestKink (double from, double to) const
        {
            double largest = 0.0;
            const auto end = std::min ((size_t) (to * sampleRate), output.size());
            for (auto i = (size_t) (from * sampleRate) + 1; i + 1 < end; ++i)
                largest = std::max (largest, std::abs ((double) output[i + 1] - 2.0 * output[i] + output[i - 1]));
            return largest;
        }
    };
} // namespace

TEST (PresetSwitch, AddsNoClickToASteadyTone)
{
    ScratchPresetFolder scratch;
    const std::pair<const char*, const char*> switches[] = {
        { "Default", "Edge of Breakup" }, // twice the volume, 16.2 dB less output
        { "Sparkling Clean", "Warm Jazz" }, // both cabinets and both post filters change
        { "Funk Rhythm", "Dark Room" },
    };

    for (const auto& [from, to] : switches)
    {
        SwitchRun run (from);
        run.play (0.6); // 0.597 s in whole blocks
        ASSERT_EQ (run.session.load (*run.session.getLibrary().find (to)), "");
        run.play (0.9);

        // More drive bends the tone harder, so the bound takes the larger of the two steady states.
        // A switch that cleared the chain's state instead gives a kink some 500 times larger.
        const auto steady = std::max (run.largestKink (0.3, 0.59), run.largestKink (1.2, 1.49));
        const auto during = run.largestKink (0.59, 0.8);
        EXPECT_LT (during, 2.0 * steady) << from << " -> " << to << ": " << during << " against " << steady;
    }
}
} // namespace preset_test
