#include "PresetCharacters.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace preset_test
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double pi = juce::MathConstants<double>::pi;

    int samples (double seconds) { return (int) std::lround (seconds * sampleRate); }

    /** Runs `input` through the processor, in mono to keep the test short. */
    std::vector<float> run (CleanAmpProcessor& processor, const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        juce::AudioBuffer<float> buffer (1, blockSize);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            const auto count = (int) std::min<size_t> (blockSize, input.size() - start);
            buffer.setSize (1, count, false, false, true);
            std::copy_n (input.data() + start, count, buffer.getWritePointer (0));
            processor.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), count, output.data() + start);
        }
        return output;
    }

    std::vector<float> sine (double frequency, double amplitude, int length)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * frequency * i / sampleRate));
        return s;
    }

    /** A strummed open E chord of decaying plucked strings, peaking near -8 dBFS. */
    std::vector<float> strummedChord()
    {
        const double frequencies[] = { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
        std::vector<float> chord ((size_t) samples (1.0), 0.0f);
        for (size_t string = 0; string < std::size (frequencies); ++string)
        {
            const auto onset = samples (0.012 * (double) string);
            for (size_t i = (size_t) onset; i < chord.size(); ++i)
            {
                const auto t = (double) (i - (size_t) onset) / sampleRate;
                const auto f = frequencies[string];
                const auto tone = std::sin (2 * pi * f * t) + 0.5 * std::sin (4 * pi * f * t) + 0.25 * std::sin (6 * pi * f * t);
                chord[i] += (float) (0.05 * std::exp (-2.5 * t) * tone);
            }
        }
        return chord;
    }

    double amplitudeAt (const float* x, int length, double frequency)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < length; ++i)
        {
            re += x[i] * std::cos (2 * pi * frequency * i / sampleRate);
            im -= x[i] * std::sin (2 * pi * frequency * i / sampleRate);
        }
        return 2.0 * std::hypot (re, im) / length;
    }

    double energy (const std::vector<float>& x, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return sum;
    }

    double centroid (const std::vector<float>& x)
    {
        constexpr int order = 12, size = 1 << order;
        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann);
        std::vector<double> power (size / 2 + 1, 0.0);
        std::vector<float> frame (2 * size);
        for (size_t start = 0; start + size <= x.size(); start += size / 2)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            std::copy_n (x.data() + start, size, frame.data());
            window.multiplyWithWindowingTable (frame.data(), size);
            fft.performFrequencyOnlyForwardTransform (frame.data());
            for (int k = 0; k <= size / 2; ++k)
                power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
        }
        double weighted = 0.0, total = 0.0;
        for (int k = 1; k <= size / 2; ++k)
        {
            const auto f = k * sampleRate / size;
            weighted += f * power[(size_t) k];
            total += power[(size_t) k];
        }
        return total > 0.0 ? weighted / total : 0.0;
    }

    double dbOf (double ratio) { return 10.0 * std::log10 (juce::jmax (ratio, 1.0e-30)); }
} // namespace

PresetCharacter measurePreset (const amp_ui::presets::FactoryPreset& preset)
{
    CleanAmpProcessor processor;
    processor.setNonRealtime (true); // waits for the cabinets before the first block
    processor.setPlayConfigDetails (1, 1, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    amp_ui::presets::PresetSession session (processor);
    const auto entry = session.getLibrary().find (preset.name);
    if (! entry || session.load (*entry).isNotEmpty())
        return {};

    PresetCharacter character;
    run (processor, std::vector<float> ((size_t) samples (0.2), 0.0f)); // smoothing and cabinet crossfades settle

    auto burst = sine (440.0, 0.25, samples (0.2));
    burst.resize ((size_t) samples (1.0), 0.0f);
    const auto burstOut = run (processor, burst);
    const auto burstEnd = samples (0.2);
    character.tailDb = dbOf (energy (burstOut, burstEnd + samples (0.3), (int) burstOut.size())
                             / energy (burstOut, 0, burstEnd));

    // 55 whole periods of 220 Hz in the measured quarter second.
    const auto tone = run (processor, sine (220.0, 0.25, samples (0.5)));
    const auto* measured = tone.data() + samples (0.25);
    const auto length = samples (0.25);
    double harmonics = 0.0;
    for (int k = 2; k <= 10; ++k)
        harmonics += std::pow (amplitudeAt (measured, length, 220.0 * k), 2.0);
    character.thdPercent = 100.0 * std::sqrt (harmonics) / amplitudeAt (measured, length, 220.0);

    run (processor, std::vector<float> ((size_t) samples (0.8), 0.0f));
    const auto di = run (processor, strummedChord());
    character.rmsDbfs = dbOf (energy (di, 0, (int) di.size()) / (double) di.size());
    character.centroidHz = centroid (di);
    character.diOutput.setSize (1, (int) di.size());
    std::copy (di.begin(), di.end(), character.diOutput.getWritePointer (0));
    return character;
}

double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const auto length = juce::jmin (a.getNumSamples(), b.getNumSamples());
    double diff = 0.0, ea = 0.0, eb = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double x = a.getSample (0, i), y = b.getSample (0, i);
        diff += (x - y) * (x - y);
        ea += x * x;
        eb += y * y;
    }
    return dbOf (diff / juce::jmax (ea, eb, 1.0e-30));
}
} // namespace preset_test
