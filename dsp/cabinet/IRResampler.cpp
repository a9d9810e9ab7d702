#include "dsp/cabinet/IRResampler.h"
#include "dsp/cabinet/NonFiniteSamples.h"

#include <array>
#include <cmath>
#include <vector>

namespace amp_dsp
{
namespace
{
constexpr int halfWidth = 32;
constexpr double kaiserBeta = 8.5;
constexpr double pi = juce::MathConstants<double>::pi;

// Table points per source sample. The window is smooth at this scale (its curvature is about
// beta / halfWidth^2), so straight lines between points stay within 1e-8 of it.
constexpr int windowPointsPerSample = 512;
constexpr int windowPoints = halfWidth * windowPointsPerSample;

// How many output samples the resampler makes between two looks at its stop request.
constexpr int outputsPerStopCheck = 2048;

/** The Kaiser window as a function of the distance from the kernel's centre, in source
    samples; zero from `halfWidth` on. Evaluating the Bessel function once per table point
    rather than once per tap is what keeps a long IR's conversion short. */
class KaiserWindowTable
{
public:
    KaiserWindowTable() : values ((size_t) windowPoints + 1)
    {
        const auto norm = besselI0 (kaiserBeta);
        for (int i = 0; i <= windowPoints; ++i)
        {
            const auto u = (double) i / windowPoints;
            values[(size_t) i] = besselI0 (kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - u * u))) / norm;
        }
    }

    double at (double distance) const noexcept
    {
        const auto position = std::abs (distance) * windowPointsPerSample;
        const auto index = (int) position;
        if (index >= windowPoints)
            return 0.0;
        const auto fraction = position - index;
        return values[(size_t) index] + fraction * (values[(size_t) index + 1] - values[(size_t) index]);
    }

private:
    std::vector<double> values;
};
} // namespace

double besselI0 (double x)
{
    const auto y = x / 2.0;
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 24; ++k)
    {
        term = term * y / k;
        sum += term * term;
        if (term * term < sum * 1e-18)
            break;
    }
    return sum;
}

IRResamplingPlan planResampling (int numSamples, double nativeRate, double targetRate)
{
    IRResamplingPlan plan;
    plan.ratio = targetRate / nativeRate;
    plan.cutoff = juce::jmin (0.96 * plan.ratio, 1.0);
    plan.gain = plan.cutoff / plan.ratio;
    // N x target / native with the product first: exact for whole rates, so a whole
    // N x r never gains a sample from rounding the ratio.
    const auto exactLength = (double) numSamples * targetRate / nativeRate;
    plan.outputLength = (int) juce::jmax (1.0, std::ceil (exactLength));
    return plan;
}

juce::AudioBuffer<float> resampleIR (juce::AudioBuffer<float> buffer, double nativeRate, double targetRate,
                                     const std::function<bool()>& shouldStop)
{
    if (std::abs (nativeRate - targetRate) < 0.5)
        return buffer;

    const auto n = buffer.getNumSamples();
    const auto plan = planResampling (n, nativeRate, targetRate);
    const auto m = plan.outputLength;
    const KaiserWindowTable window;

    // sin (pi c (x - k)) for successive k by rotation: one sine and cosine per output sample.
    const auto step = pi * plan.cutoff;
    const auto stepCos = std::cos (step), stepSin = std::sin (step);

    juce::AudioBuffer<float> out (buffer.getNumChannels(), m);
    std::array<double, 2 * halfWidth> taps {};

    for (int j = 0; j < m; ++j)
    {
        if (shouldStop != nullptr && j % outputsPerStopCheck == 0 && shouldStop())
            return {};

        // One kernel per output sample, shared by every channel.
        const auto x = j / plan.ratio;
        const auto t = (int) std::floor (x);
        const auto first = juce::jmax (0, t - (halfWidth - 1));
        const auto last = juce::jmin (t + halfWidth, n - 1);

        auto sinA = std::sin (step * (x - first)), cosA = std::cos (step * (x - first));
        for (int k = first; k <= last; ++k)
        {
            const auto a = step * (x - k);
            const auto sinc = std::abs (a) < 1e-12 ? 1.0 : sinA / a;
            taps[(size_t) (k - first)] = sinc * window.at (x - k);
            const auto nextSin = sinA * stepCos - cosA * stepSin;
            cosA = cosA * stepCos + sinA * stepSin;
            sinA = nextSin;
        }

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* src = buffer.getReadPointer (ch);
            double sum = 0.0;
            for (int k = first; k <= last; ++k)
                sum += src[k] * taps[(size_t) (k - first)];
            out.setSample (ch, j, (float) (sum * plan.gain));
        }
    }

    // Samples near the float limit can add up beyond it; no infinity may reach an engine.
    zeroNonFinite (out);

    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        auto* dst = out.getWritePointer (ch);
        double total = 0.0;
        for (int j = 0; j < m; ++j)
            total += dst[j];
        const auto mean = (float) (total / m);
        for (int j = 0; j < m; ++j)
            dst[j] -= mean;
    }

    zeroNonFinite (out);
    return out;
}
} // namespace amp_dsp
