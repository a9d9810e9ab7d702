// Prints how far below the harmonics the aliases of the whole processor lie: a -6 dBFS sine
// near 2 kHz, cabinet bypassed, at the defaults and driven hard (Volume 10, input +12 dB,
// the output lowered so nothing clips), for each oversampling setting. The figure is the
// power on every bin that is not a harmonic of the tone, relative to the harmonics' power,
// over the host band (20 Hz to 24 kHz at 48 kHz).
//   aliasing-bench              the table
//   aliasing-bench --settle S   seconds of settling before the analysed period (default 3)
//
// The tone lies on an exact bin of a 65536-sample period and the circuit is run until its
// steady state repeats with that period, so a plain (rectangular) FFT of one period puts
// each harmonic on one bin, and every other bin holds only aliases (and the float output's
// rounding, near -140 dB).

#include "bench/aliasing/HarmonicSpectrum.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanParameterIds.h"
#include "ui/AmpParameterIds.h"
#include "ToolCommandLine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;
constexpr size_t periodLength = 65536;
// An odd number of cycles in the period near 2 kHz (2000.7 Hz).
constexpr size_t toneCycles = 2731;
constexpr double toneAmplitude = 0.5; // -6 dBFS

struct Setting
{
    const char* name;
    float volume;      // 0..10
    float inputGainDb;
    float outputDb;
};

const Setting defaults { "defaults", 4.2f, 0.0f, 0.0f };
const Setting drivenHard { "driven hard", 10.0f, 12.0f, -12.0f };

void setPlain (juce::AudioProcessorValueTreeState& tree, const char* id, float plainValue)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

struct Measurement
{
    double ratioDb;
    double peak;
};

Measurement measure (const Setting& setting, int factorIndex, int mode, double settleSeconds)
{
    CleanAmpProcessor processor;
    auto& tree = processor.getValueTree();
    setPlain (tree, clean_ids::volume, setting.volume);
    setPlain (tree, amp_ui::ids::inputGain, setting.inputGainDb);
    setPlain (tree, amp_ui::ids::outputLevel, setting.outputDb);
    setPlain (tree, amp_ui::ids::cabBypass, 1.0f);
    setPlain (tree, amp_ui::ids::osFactor, (float) factorIndex);
    setPlain (tree, amp_ui::ids::osMode, (float) mode);
    processor.setPlayConfigDetails (2, 2, hostRate, blockSize);
    processor.prepareToPlay (hostRate, blockSize);
    processor.getIRLoader().waitForPendingLoads (10000);

    const auto settleBlocks = (size_t) (settleSeconds * hostRate / blockSize);
    const auto totalLength = settleBlocks * blockSize + periodLength;
    std::vector<double> period;
    period.reserve (periodLength);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double peak = 0.0;
    for (size_t start = 0; start < totalLength; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase is taken modulo the period so it stays exact however long the run.
            const auto n = (start + (size_t) i) % periodLength;
            const auto phase = 2.0 * M_PI * (double) ((n * toneCycles) % periodLength) / (double) periodLength;
            const auto x = (float) (toneAmplitude * std::sin (phase));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            if (start + (size_t) i >= totalLength - periodLength)
            {
                const auto y = (double) buffer.getSample (0, i);
                peak = std::max (peak, std::abs (y));
                period.push_back (y);
            }
    }
    const auto lowestBin = (size_t) std::ceil (20.0 * periodLength / hostRate);
    const auto split = alias_bench::splitHarmonics (period, toneCycles, periodLength / 2, lowestBin);
    return { split.ratioDb(), peak };
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "aliasing-bench",
        "Prints how far below the harmonics the aliases of the whole processor lie, for a -6 dBFS sine near 2 kHz "
        "with the cabinet bypassed, at the defaults and driven hard, for each oversampling setting.");
    std::string settleText;
    commandLine.app().add_option ("--settle", settleText, "seconds of settling before the analysed period, 0.1 to 60 (default 3)")->type_name ("S");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    double settleSeconds = 3.0;
    try
    {
        if (! settleText.empty())
            settleSeconds = velmora_tools::numberInRange ("--settle", settleText, 0.1, 60.0, " s");
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
    juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("aliases relative to harmonics (dB), %.1f Hz sine at -6 dBFS, cabinet bypassed, 48 kHz\n",
                 (double) toneCycles * hostRate / (double) periodLength);
    std::printf ("%-12s %-13s %9s %9s %9s   %s\n", "setting", "filters", "2x", "4x", "8x", "output peak (dBFS)");
    const char* const modeNames[] = { "IIR", "Linear Phase" };
    for (const auto* setting : { &defaults, &drivenHard })
        for (int mode = 0; mode < 2; ++mode)
        {
            std::printf ("%-12s %-13s", setting->name, modeNames[mode]);
            double peak = 0.0;
            for (int factorIndex = 0; factorIndex < 3; ++factorIndex)
            {
                const auto m = measure (*setting, factorIndex, mode, settleSeconds);
                peak = std::max (peak, m.peak);
                std::printf (" %9.1f", m.ratioDb);
                std::fflush (stdout);
            }
            std::printf ("   %.1f\n", 20.0 * std::log10 (peak));
        }
    return 0;
}
