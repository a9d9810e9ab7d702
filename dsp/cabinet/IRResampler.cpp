#include "dsp/cabinet/IRResampler.h"
#include "dsp/cabinet/NonFiniteSamples.h"

#include <cmath>

namespace amp_dsp
{
namespace
{
constexpr int halfWidth = 32;
constexpr double kaiserBeta = 8.5;
constexpr double pi = juce::MathConstants<double>::pi;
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

juce::AudioBuffer<float> resampleIR (juce::AudioBuffer<float> buffer, double nativeRate, double targetRate)
{
    if (std::abs (nativeRate - targetRate) < 0.5)
        return buffer;

    const auto n = buffer.getNumSamples();
    const auto plan = planResampling (n, nativeRate, targetRate);
    const auto m = plan.outputLength;
    const auto windowNorm = besselI0 (kaiserBeta);

    juce::AudioBuffer<float> out (buffer.getNumChannels(), m);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* src = buffer.getReadPointer (ch);
        auto* dst = out.getWritePointer (ch);

        for (int j = 0; j < m; ++j)
        {
            const auto x = j / plan.ratio;
            const auto t = (int) std::floor (x);
            double sum = 0.0;

            for (int k = juce::jmax (0, t - (halfWidth - 1)); k <= juce::jmin (t + halfWidth, n - 1); ++k)
            {
                const auto d = x - k;
                const auto u = d / halfWidth;
                if (std::abs (u) >= 1.0)
                    continue;
                const auto a = pi * plan.cutoff * d;
                const auto sinc = std::abs (a) < 1e-12 ? 1.0 : std::sin (a) / a;
                const auto window = besselI0 (kaiserBeta * std::sqrt (juce::jmax (0.0, 1.0 - u * u))) / windowNorm;
                sum += src[k] * sinc * window;
            }

            dst[j] = (float) (sum * plan.gain);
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
