/*
 * Plays test signals through a processor and turns what comes out into the numbers that describe a
 * preset's sound. measurePreset loads a preset into a new processor and hands it to measureSound,
 * which runs a tone burst, noise, a held tone, the guitar recordings and two distortion tones, in
 * that order. All of them pass through the same processor, so its reverb and smoothing carry over
 * from one run to the next, and stretches of silence separate most of them. The small helpers work
 * on the recorded output: energies, single-frequency amplitudes, averaged spectra and loudness.
 */
#include "PresetCharacters.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanParameterIds.h"
#include "support/GuitarDIs.h"
#include "ui/AmpParameterIds.h"
#include "ui/presets/PresetSession.h"

#include <juce_dsp/juce_dsp.h>

#include <ebur128.h>

#include <cmath>
#include <complex>
#include <memory>

namespace preset_test
{
namespace
{
    // The processor runs at the rate of the guitar recordings, so their samples go in without
    // resampling.
    constexpr double sampleRate = diSampleRate;
    constexpr int blockSize = 512;
    constexpr double pi = juce::MathConstants<double>::pi;
    constexpr int fftOrder = 13, fftSize = 1 << fftOrder;

    int samples (double seconds) { return (int) std::lround (seconds * sampleRate); }
    std::vector<float> silence (double seconds) { return std::vector<float> ((size_t) samples (seconds), 0.0f); }
    // For power or energy ratios, not amplitudes: a ratio of 4 gives about 6 dB. The floor turns a
    // ratio of zero into -300 dB instead of minus infinity.
    double dbOf (double ratio) { return 10.0 * std::log10 (juce::jmax (ratio, 1.0e-30)); }

    /** Runs `input` through the processor, in mono to keep the test short. */
    std::vector<float> run (CleanAmpProcessor& processor, const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        juce::AudioBuffer<float> buffer (1, blockSize);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            // The last block may be shorter: 1000 samples run as 512 and then 488. The buffer is
            // resized to the count without reallocating, so the processor sees real input only.
            const auto count = (int) std::min<size_t> (blockSize, input.size() - start);
            buffer.setSize (1, count, false, false, true);
            std::copy_n (input.data() + start, count, buffer.getWritePointer (0));
            processor.processBlock (buffer, midi);
            std::copy_n (buffer.getReadPointer (0), count, output.data() + start);
        }
        return output;
    }

    std::vector<float> sine (double frequency, double amplitude, double seconds)
    {
        std::vector<float> s ((size_t) samples (seconds));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (float) (amplitude * std::sin (2.0 * pi * frequency * (double) i / sampleRate));
        return s;
    }

    std::vector<float> noise (double rms, double seconds)
    {
        // The fixed seed gives each preset the same noise, so differences between measurements
        // come from the presets.
        juce::Random random (0x9015e);
        std::vector<float> s ((size_t) samples (seconds));
        // Uniform noise within plus or minus a has an rms of a divided by the square root of 3,
        // hence the factor. An rms of 0.03 stays within about 0.052.
        for (auto& v : s)
            v = (float) (rms * std::sqrt (3.0) * (2.0 * random.nextDouble() - 1.0));
        return s;
    }

    // Sums the squares from "from" up to but not including "to"; the caller keeps both inside the
    // signal.
    double energy (const std::vector<float>& x, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return sum;
    }

    // One bin of a Fourier transform at a freely chosen frequency. The factor 2 / length turns the
    // sum into the sine's peak amplitude, which is exact when whole periods fit the length.
    double amplitudeAt (const float* x, int length, double frequency)
    {
        std::complex<double> sum;
        for (int i = 0; i < length; ++i)
            sum += (double) x[i] * std::polar (1.0, -2.0 * pi * frequency * i / sampleRate);
        return 2.0 * std::abs (sum) / length;
    }

    /** Harmonics 2 to 10 against the fundamental over the second half of a 220 Hz tone's output. */
    double thdPercent (const std::vector<float>& tone)
    {
        const auto length = samples (0.25); // 55 whole periods
        // Takes the last 0.25 s, so the tone must be at least that long and its onset stays out.
        // Harmonics fit whole periods as well, so they do not leak into one another.
        const auto* measured = tone.data() + tone.size() - (size_t) length;
        double harmonics = 0.0;
        for (int k = 2; k <= 10; ++k)
            harmonics += std::pow (amplitudeAt (measured, length, 220.0 * k), 2.0);
        // Harmonic amplitudes add as squares: 0.03 and 0.04 against a fundamental of 1 give 5 %.
        return 100.0 * std::sqrt (harmonics) / amplitudeAt (measured, length, 220.0);
    }

    /** Welch sums over Hann-windowed frames: the output's power and, against an input, the
        cross spectrum and the input's power. */
    struct Spectra
    {
        std::vector<double> outputPower = std::vector<double> (fftSize / 2 + 1, 0.0);
        std::vector<double> inputPower = std::vector<double> (fftSize / 2 + 1, 0.0);
        std::vector<std::complex<double>> cross = std::vector<std::complex<double>> (fftSize / 2 + 1);

        // Adds half-overlapping frames to the running sums, so several recordings can share one
        // object. The loop checks the output's length only, so the input must be at least as long.
        // A signal shorter than one frame adds nothing.
        void add (const std::vector<float>& input, const std::vector<float>& output, size_t from)
        {
            juce::dsp::FFT fft (fftOrder);
            // The window is left unnormalised because the results are used only as ratios, where
            // its scale cancels.
            juce::dsp::WindowingFunction<float> window (fftSize, juce::dsp::WindowingFunction<float>::hann, false);
            // The real-only transform works in place and needs twice the frame length. Both
            // buffers are cleared for each frame, as they still hold the previous spectrum.
            std::vector<float> in (2 * fftSize), out (2 * fftSize);
            for (auto start = from; start + fftSize <= output.size(); start += fftSize / 2)
            {
                std::fill (in.begin(), in.end(), 0.0f);
                std::fill (out.begin(), out.end(), 0.0f);
                std::copy_n (input.data() + start, fftSize, in.data());
                std::copy_n (output.data() + start, fftSize, out.data());
                window.multiplyWithWindowingTable (in.data(), fftSize);
                window.multiplyWithWindowingTable (out.data(), fftSize);
                fft.performRealOnlyForwardTransform (in.data(), true);
                fft.performRealOnlyForwardTransform (out.data(), true);
                for (size_t k = 0; k <= fftSize / 2; ++k)
                {
                    const std::complex<double> x (in[2 * k], in[2 * k + 1]);
                    const std::complex<double> y (out[2 * k], out[2 * k + 1]);
                    outputPower[k] += std::norm (y);
                    inputPower[k] += std::norm (x);
                    // Output that follows the input adds up here over the frames, while parts
                    // unrelated to it tend to cancel. That makes the response one of the linear
                    // path and not of hum or noise.
                    cross[k] += std::conj (x) * y;
                }
            }
        }

        static int bin (double hz) { return (int) std::lround (hz * fftSize / sampleRate); }

        double outputEnergy (double lowHz, double highHz) const
        {
            double sum = 0.0;
            for (int k = bin (lowHz); k <= bin (highHz); ++k)
                sum += outputPower[(size_t) k];
            return sum;
        }

        /** Mean power gain of the linear response over a band. */
        double responsePower (double lowHz, double highHz) const
        {
            double sum = 0.0;
            // The squared cross spectrum over the squared input power is the squared gain: an
            // output of twice the input gives 4, about 6 dB. The floor avoids a division by zero
            // in bins without input.
            for (int k = bin (lowHz); k <= bin (highHz); ++k)
                sum += std::norm (cross[(size_t) k]) / juce::jmax (inputPower[(size_t) k] * inputPower[(size_t) k], 1.0e-30);
            // Both end bins are included, hence the + 1. Taking the mean lets bands of different
            // widths be compared.
            return sum / (bin (highHz) - bin (lowHz) + 1);
        }
    };

    DILoudness loudnessOf (const std::vector<float>& output)
    {
        std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> meter (
            ebur128_init (1, (unsigned long) sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
            [] (ebur128_state* s) { ebur128_destroy (&s); });
        DILoudness result;
        double truePeak = 0.0;
        // The order matters: the meter is checked for null first, and the samples must be added
        // before loudness and peak can be read.
        if (meter == nullptr || ebur128_add_frames_float (meter.get(), output.data(), output.size()) != EBUR128_SUCCESS
            || ebur128_loudness_global (meter.get(), &result.integratedLufs) != EBUR128_SUCCESS
            || ebur128_true_peak (meter.get(), 0, &truePeak) != EBUR128_SUCCESS)
            return { -1000.0, 1000.0 }; // fails every bound
        // The true peak is an amplitude, so the factor is 20, unlike in dbOf.
        result.truePeakDbtp = 20.0 * std::log10 (juce::jmax (truePeak, 1.0e-15));
        return result;
    }

    /** Loudest against softest window of five 220 Hz periods, in dB. */
    double pulseDepthDb (const std::vector<float>& tone, int from)
    {
        // Windows of about five whole periods hold nearly the same energy wherever they start in
        // the sine, so what varies between them is the volume. They advance by a quarter of their
        // length.
        const auto window = (int) std::lround (5.0 * sampleRate / 220.0);
        double loudest = 0.0, softest = 1.0e30;
        for (auto start = from; start + window <= (int) tone.size(); start += window / 4)
        {
            const auto e = energy (tone, start, start + window);
            loudest = juce::jmax (loudest, e);
            softest = juce::jmin (softest, e);
        }
        return dbOf (loudest / juce::jmax (softest, 1.0e-30));
    }

    void set (CleanAmpProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getValueTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
} // namespace

PresetCharacter measurePreset (const amp_ui::presets::FactoryPreset& preset)
{
    // A new processor for each preset, so no tail or setting of the last one is heard in the next.
    CleanAmpProcessor processor;
    processor.setNonRealtime (true); // waits for the cabinets before the first block
    processor.setPlayConfigDetails (1, 1, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    amp_ui::presets::PresetSession session (processor);
    const auto entry = session.getLibrary().find (preset.name);
    // A preset that is not found or does not load gives an empty character, which callers can tell
    // by its empty loudness list.
    if (! entry || session.load (*entry).isNotEmpty())
        return {};
    return measureSound (processor);
}

// Expects a processor prepared in mono at this file's sample rate. It is left changed: the cabinet
// stays bypassed and the reverb at zero, so a caller that needs the sound again must restore it.
PresetCharacter measureSound (CleanAmpProcessor& processor)
{
    PresetCharacter character;
    run (processor, silence (0.2)); // smoothing and cabinet crossfades settle

    // A 0.2 s tone followed by silence up to 1 s, so what is left after the tone can be measured.
    auto burst = sine (440.0, 0.25, 0.2);
    burst.resize ((size_t) samples (1.0), 0.0f);
    const auto burstOut = run (processor, burst);
    const auto burstEnd = samples (0.2);
    // The energy from 0.5 s to the end against that of the first 0.2 s. The 0.3 s gap keeps the
    // tone's direct decay out; a tail with 1 % of the energy reads -20 dB.
    character.wetDb = dbOf (energy (burstOut, burstEnd + samples (0.3), (int) burstOut.size()) / energy (burstOut, 0, burstEnd));

    // Lets the burst's tail die down, as it would otherwise count as output unrelated to the
    // noise.
    run (processor, silence (0.8));
    const auto probe = noise (0.03, 1.2);
    Spectra response;
    // The first 0.2 s are skipped, so the start of the noise does not enter the averages.
    response.add (probe, run (processor, probe), (size_t) samples (0.2));
    const auto mids = response.responsePower (250.0, 1000.0);
    character.boomDb = dbOf (response.responsePower (80.0, 120.0) / mids);
    // A band one third of an octave wide around 3 kHz, from about 2673 to 3367 Hz.
    character.presenceDb = dbOf (response.responsePower (3000.0 / std::pow (2.0, 1.0 / 6.0), 3000.0 * std::pow (2.0, 1.0 / 6.0)) / mids);

    const auto held = run (processor, sine (220.0, 0.125, 2.0));
    // The first 0.5 s are left out, so the onset of the note is not taken for a pulse.
    character.pulseDb = pulseDepthDb (held, samples (0.5));

    Spectra diSpectra;
    for (const auto& di : guitarDIs())
    {
        run (processor, silence (0.5));
        auto input = di.samples;
        // The extra second of silence lets the reverb ring out inside the measured output. The
        // recording is copied first because it is shared.
        input.resize (input.size() + (size_t) samples (1.0), 0.0f);
        const auto output = run (processor, input);
        character.loudness.push_back (loudnessOf (output));
        diSpectra.add (input, output, 0);
        if (juce::String (di.name) == "chords")
        {
            character.chordOutput.setSize (1, (int) output.size());
            std::copy (output.begin(), output.end(), character.chordOutput.getWritePointer (0));
        }
    }
    // Both bands span two octaves. The sums run over all recordings, so louder ones weigh more.
    character.brightnessDb = dbOf (diSpectra.outputEnergy (2000.0, 8000.0) / diSpectra.outputEnergy (200.0, 800.0));

    // Distortion of the amp itself: no cabinet, no reverb.
    set (processor, amp_ui::ids::cabBypass, 1.0f);
    set (processor, clean_ids::reverb, 0.0f);
    run (processor, silence (0.5));
    // The levels are peak amplitudes: -30 dBFS is about 0.032 and -12 dBFS, below, about 0.25. At
    // 0.5 s long, each tone is measured over its second half.
    character.thdSoftPercent = thdPercent (run (processor, sine (220.0, std::pow (10.0, -30.0 / 20.0), 0.5)));
    character.thdHardPercent = thdPercent (run (processor, sine (220.0, std::pow (10.0, -12.0 / 20.0), 0.5)));
    return character;
}

// Energy of the sample-by-sample difference relative to the louder signal, over the shorter
// length. Identical signals give -300 dB, one against silence 0 dB, and the same signal at half
// level about -6 dB, so a mere change of volume counts as a difference too.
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
    // Dividing by the larger energy makes the result the same whichever signal comes first, and
    // the floor covers two silent ones.
    return dbOf (diff / juce::jmax (ea, eb, 1.0e-30));
}
} // namespace preset_test
