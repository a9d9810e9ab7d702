#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <optional>
#include <vector>

namespace amp_dsp
{
/** The fundamental of one frame of a monophonic signal, by the YIN method: the difference
    function of the frame against itself at every lag (through an FFT), normalised by its
    running mean, gives dips at the period and its multiples; the first dip nearly as deep as
    the deepest is the period, which keeps a strong second harmonic from reading an octave
    high. The dip is then placed between samples from the difference itself, summed in double
    at the three lags around it, so that a short period is still resolved to a fraction of a
    cent. Not for the audio thread: `prepare` allocates and `detect` runs an FFT. */
class PitchDetector
{
public:
    static constexpr float lowestHz = 35.0f;   // under a bass's or a drop-tuned guitar's low string
    static constexpr float highestHz = 1500.0f; // over a guitar's 24th fret on the top string

    void prepare (double sampleRate);

    /** Samples `detect` reads: the analysis window plus the longest period. */
    int getFrameLength() const noexcept { return windowLength + maxLag; }

    struct Estimate
    {
        float frequencyHz = 0.0f;
        float aperiodicity = 1.0f; // the normalised difference at the period: 0 for a pure tone
    };

    /** The pitch of `frame` (getFrameLength() samples, oldest first), or none when no period
        stands out. */
    std::optional<Estimate> detect (const float* frame);

private:
    void computeNormalisedDifference (const float* frame);
    int choosePeriod() const;
    double refinedPeriod (const float* frame, int lag) const;
    double differenceAt (const float* frame, int lag) const;

    double sampleRate = 48000.0;
    int minLag = 32, maxLag = 1371, windowLength = 2056;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> windowSpectrum, frameSpectrum;
    std::vector<float> normalisedDifference;
};
} // namespace amp_dsp
