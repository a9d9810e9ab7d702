// The anti-aliased curves against numerically integrated means, their two-lane forms against
// the scalar ones, and the engine's aliasing driven hard staying far below what the plain
// curves gave.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "bench/aliasing/HarmonicSpectrum.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "dsp/math/AntiderivativeMean.h"

namespace
{
using amp_dsp::math::Lanes2;
using amp_dsp::math::lanes2;

/** The mean of f over [from, to] by composite Gauss-Legendre (4 points on each of 256 pieces). */
template <typename Curve>
double integratedMean (const Curve& f, double from, double to)
{
    if (from == to)
        return f (from);
    constexpr int pieces = 256;
    const double nodes[] = { -0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526 };
    const double weights[] = { 0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538 };
    const auto width = (to - from) / pieces;
    double sum = 0.0;
    for (int p = 0; p < pieces; ++p)
    {
        const auto centre = from + (p + 0.5) * width;
        for (int i = 0; i < 4; ++i)
            sum += weights[i] * f (centre + 0.5 * width * nodes[i]);
    }
    return 0.5 * sum / pieces;
}

struct Step
{
    double from, to;
};

// Steps of every size the limiter sees: across 0, deep in saturation, close to and either
// side of the ill-conditioned threshold, none at all.
const Step tanhSteps[] = {
    { 0.0, 0.3 },   { -0.2, 0.25 }, { 1.0, 4.0 },     { -6.0, -2.5 }, { 7.0, 30.0 },       { -3.0, 3.0 },
    { 0.4, 0.4001 }, { 2.0, 2.00002 }, { 0.7, 0.700009 }, { 0.7, 0.7000101 }, { -1.3, -1.3 }, { 1.0e-7, -2.0e-7 },
};

TEST (AntiderivativeMean, TanhStepMeanIsTheMeanOfTanhOverEachStep)
{
    for (const auto& step : tanhSteps)
    {
        amp_dsp::math::TanhStepMean<double> mean;
        mean.next (step.from);
        const auto reference = integratedMean ([] (double x) { return std::tanh (x); }, step.from, step.to);
        EXPECT_NEAR (mean.next (step.to), reference, 1.0e-10) << step.from << " to " << step.to;
    }
}

TEST (AntiderivativeMean, FromRestTheFirstStepStartsAtZero)
{
    amp_dsp::math::TanhStepMean<double> mean;
    EXPECT_NEAR (mean.next (2.0), std::log (std::cosh (2.0)) / 2.0, 1.0e-15);
    mean.reset();
    EXPECT_NEAR (mean.next (-0.5), std::log (std::cosh (0.5)) / -0.5, 1.0e-15);
}

TEST (AntiderivativeMean, TwoLanesAreTwoScalarRunsBitForBit)
{
    // Pairs of steps side by side, one lane close while the other is not, and both alike.
    amp_dsp::math::TanhStepMean<Lanes2> pair;
    amp_dsp::math::TanhStepMean<double> first, second;
    for (size_t i = 0; i < std::size (tanhSteps); ++i)
    {
        const auto& a = tanhSteps[i];
        const auto& b = tanhSteps[(i * 5 + 3) % std::size (tanhSteps)];
        for (const auto& [x, y] : { std::pair { a.from, b.from }, std::pair { a.to, b.to } })
        {
            const auto both = pair.next (lanes2 (x, y));
            EXPECT_EQ (both[0], first.next (x));
            EXPECT_EQ (both[1], second.next (y));
        }
    }
}

/** The engine's inharmonic power relative to its harmonics in the host band, for a sine at an
    exact bin of the analysed period, run directly at the oversampled rate (no resampler). */
double engineAliasingDb (int factor, double inputGainDb, float volume)
{
    constexpr double hostRate = 48000.0;
    constexpr size_t hostPeriod = 8192;
    constexpr size_t cycles = 341; // 1998 Hz
    const auto rate = hostRate * factor;
    const auto period = hostPeriod * (size_t) factor;
    const auto amplitude = 0.5 * std::pow (10.0, inputGainDb / 20.0);

    amp_dsp::CleanAmpEngine engine;
    engine.setParameter (amp_dsp::CleanAmpEngine::volume, volume);
    engine.setParameter (amp_dsp::CleanAmpEngine::reverb, 0.0f);
    engine.prepare ({ rate, (juce::uint32) period, 1 });

    std::vector<float> block (period);
    std::vector<double> last (period);
    constexpr int periods = 5; // 0.85 s; the last one is analysed
    for (int p = 0; p < periods; ++p)
    {
        for (size_t n = 0; n < period; ++n)
            block[n] = (float) (amplitude * std::sin (2.0 * engine_test::pi * (double) ((n * cycles) % period) / (double) period));
        float* channels[] = { block.data() };
        engine.process (juce::dsp::AudioBlock<float> (channels, 1, period));
        for (size_t n = 0; n < period; ++n)
            last[n] = block[n];
    }
    const auto lowestBin = (size_t) std::ceil (20.0 * (double) hostPeriod / hostRate);
    return alias_bench::splitHarmonics (last, cycles, hostPeriod / 2, lowestBin).ratioDb();
}

TEST (AntiAliasing, DrivenHardAt4xTheAliasesStayFarBelowTheHarmonics)
{
    // The plain curves left about -38 dB here; the anti-aliased ones about -51.
    EXPECT_LT (engineAliasingDb (4, 12.0, 1.0f), -48.0);
}
} // namespace
