#include "dsp/tuner/PitchDetector.h"

#include <cmath>

namespace amp_dsp
{
namespace
{
    // A lag is a candidate period when its normalised difference is below this ...
    constexpr float periodicLimit = 0.3f;
    // ... and no more than this above the deepest dip: a deeper dip further out is the period
    // when a strong harmonic makes a shallower one at a fraction of it.
    constexpr float nearDeepest = 0.1f;
    // The window holds one and a half of the longest period: enough for a steady difference.
    constexpr double windowInLongestPeriods = 1.5;
} // namespace

void PitchDetector::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    minLag = juce::jmax (2, (int) std::floor (sampleRate / highestHz));
    maxLag = (int) std::ceil (sampleRate / lowestHz);
    windowLength = (int) std::ceil (windowInLongestPeriods * maxLag);

    const auto order = juce::jmax (4, (int) std::ceil (std::log2 ((double) getFrameLength())));
    fft = std::make_unique<juce::dsp::FFT> (order);
    const auto size = (size_t) fft->getSize();
    windowSpectrum.assign (2 * size, 0.0f);
    frameSpectrum.assign (2 * size, 0.0f);
    normalisedDifference.assign ((size_t) maxLag + 2, 1.0f);
}

std::optional<PitchDetector::Estimate> PitchDetector::detect (const float* frame)
{
    if (fft == nullptr)
        prepare (sampleRate);

    computeNormalisedDifference (frame);
    const auto lag = choosePeriod();
    if (lag < 0)
        return std::nullopt;

    const auto period = refinedPeriod (frame, lag);
    if (! (period > 0.0))
        return std::nullopt;
    return Estimate { (float) (sampleRate / period), normalisedDifference[(size_t) lag] };
}

void PitchDetector::computeNormalisedDifference (const float* frame)
{
    // d(lag) = E(window) + E(window shifted by lag) - 2 r(lag), with r the correlation of the
    // window with the frame, taken through one product of spectra.
    const auto size = (size_t) fft->getSize();
    std::fill (windowSpectrum.begin(), windowSpectrum.end(), 0.0f);
    std::fill (frameSpectrum.begin(), frameSpectrum.end(), 0.0f);
    std::copy (frame, frame + windowLength, windowSpectrum.begin());
    std::copy (frame, frame + getFrameLength(), frameSpectrum.begin());

    fft->performRealOnlyForwardTransform (windowSpectrum.data());
    fft->performRealOnlyForwardTransform (frameSpectrum.data());
    for (size_t bin = 0; bin <= size / 2; ++bin)
    {
        const auto wr = windowSpectrum[2 * bin], wi = windowSpectrum[2 * bin + 1];
        const auto fr = frameSpectrum[2 * bin], fi = frameSpectrum[2 * bin + 1];
        frameSpectrum[2 * bin] = wr * fr + wi * fi;     // conj (W) F
        frameSpectrum[2 * bin + 1] = wr * fi - wi * fr;
    }
    fft->performRealOnlyInverseTransform (frameSpectrum.data());
    const auto* correlation = frameSpectrum.data();

    double windowEnergy = 0.0;
    for (int i = 0; i < windowLength; ++i)
        windowEnergy += (double) frame[i] * frame[i];

    auto shiftedEnergy = windowEnergy;
    double runningSum = 0.0;
    normalisedDifference[0] = 1.0f;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        shiftedEnergy += (double) frame[lag + windowLength - 1] * frame[lag + windowLength - 1]
                       - (double) frame[lag - 1] * frame[lag - 1];
        const auto difference = juce::jmax (0.0, windowEnergy + shiftedEnergy - 2.0 * (double) correlation[lag]);
        runningSum += difference;
        normalisedDifference[(size_t) lag] = runningSum > 0.0 ? (float) (difference * lag / runningSum) : 1.0f;
    }
}

int PitchDetector::choosePeriod() const
{
    const auto& d = normalisedDifference;
    auto isDip = [&d] (int lag) { return d[(size_t) lag] <= d[(size_t) lag - 1] && d[(size_t) lag] <= d[(size_t) lag + 1]; };

    float deepest = 1.0f;
    for (int lag = minLag; lag < maxLag; ++lag)
        if (isDip (lag))
            deepest = juce::jmin (deepest, d[(size_t) lag]);
    if (deepest >= periodicLimit)
        return -1;

    const auto limit = juce::jmin (periodicLimit, deepest + nearDeepest);
    for (int lag = minLag; lag < maxLag; ++lag)
        if (d[(size_t) lag] <= limit && isDip (lag))
            return lag;
    return -1;
}

double PitchDetector::differenceAt (const float* frame, int lag) const
{
    double sum = 0.0;
    for (int i = 0; i < windowLength; ++i)
    {
        const auto step = (double) frame[i] - (double) frame[i + lag];
        sum += step * step;
    }
    return sum;
}

double PitchDetector::refinedPeriod (const float* frame, int lag) const
{
    if (lag <= 1 || lag >= maxLag)
        return lag;

    // The vertex of the parabola through the raw difference at the three lags around the dip.
    const auto before = differenceAt (frame, lag - 1);
    const auto at = differenceAt (frame, lag);
    const auto after = differenceAt (frame, lag + 1);
    const auto curvature = before - 2.0 * at + after;
    if (! (curvature > 0.0))
        return lag;
    return lag + juce::jlimit (-1.0, 1.0, 0.5 * (before - after) / curvature);
}
} // namespace amp_dsp
