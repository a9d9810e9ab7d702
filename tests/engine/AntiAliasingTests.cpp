// The anti-aliased curves (the power stage's limiter, the triode's plate curve and its soft
// knee's antiderivative) against numerically integrated means, their two-lane forms against
// the scalar ones, and the engine's aliasing staying far below what the plain curves gave.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "bench/aliasing/HarmonicSpectrum.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "dsp/math/AntiderivativeMean.h"
#include "dsp/math/SoftKnee.h"
#include "dsp/wdf/TriodeTransferCurve.h"

namespace
{
using amp_dsp::math::Lanes2;
using amp_dsp::math::lanes2;

/** The mean of f over [from, to] by composite Gauss-Legendre, 4 points on each of at least
    256 pieces no wider than 1/64; a kink at 0 is taken apart there. */
template <typename Curve>
double integratedMean (const Curve& f, double from, double to)
{
    if (from == to)
        return f (from);
    if (from * to < 0.0)
        return (std::abs (from) * integratedMean (f, from, 0.0) + std::abs (to) * integratedMean (f, 0.0, to))
               / (std::abs (from) + std::abs (to));
    const auto pieces = std::max (256, (int) std::ceil (64.0 * std::abs (to - from)));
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
        // Within 1e-9: the tabulated part of ln cosh in effect integrates a tanh that close.
        EXPECT_NEAR (mean.next (step.to), reference, 1.0e-9) << step.from << " to " << step.to;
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

TEST (SoftKnee, AntiderivativeIsTheIntegralOfTheKneeInEachOfItsPieces)
{
    const auto knee = [] (double t) { return t / std::pow (1.0 + std::pow (t, 2.2), 1.0 / 2.2); };
    // Series near 0, the Hermite pieces (knots and between), their ends, the far series.
    for (const auto t : { 0.0, 1.0e-3, 0.1, 0.2499999, 0.25, 0.2500001, 0.29, 1.0, 1.03125, 3.7, 7.9999999, 8.0,
                          8.0000001, 11.0, 40.0, 300.0 })
        EXPECT_NEAR (amp_dsp::math::softKneeAntiderivative (t), t * integratedMean (knee, 0.0, t),
                     5.0e-11 + 1.0e-14 * t)
            << t;

    // What the anti-aliasing in effect integrates is G's slope: it follows the knee closely,
    // within and across the pieces' ends.
    for (double t = 0.01; t < 12.0; t += 0.0137)
    {
        constexpr double h = 1.0e-4;
        const auto slope = (amp_dsp::math::softKneeAntiderivative (t + h) - amp_dsp::math::softKneeAntiderivative (t - h))
                           / (2.0 * h);
        EXPECT_NEAR (slope, knee (t), 1.0e-8) << t;
    }
}

// Near 0 the pieces' width grows with t (eight to an octave from 2^-16 to 1/4), so their
// error must stay as small relative to G in every octave, down to where G is t^2 / 2.
TEST (SoftKnee, AntiderivativeNearZeroKeepsItsRelativeErrorInEveryOctave)
{
    const auto knee = [] (double t) { return t / std::pow (1.0 + std::pow (t, 2.2), 1.0 / 2.2); };
    const auto exact = [&] (double t) { return t * integratedMean (knee, 0.0, t); };
    double worstValue = 0.0, worstSlope = 0.0;
    for (double t = std::ldexp (1.0, -20); t < 0.25; t *= 1.0137)
    {
        const auto value = amp_dsp::math::softKneeAntiderivative (t);
        worstValue = std::max (worstValue, std::abs (value - exact (t)) / (t * t));
        // G's slope, which the anti-aliasing in effect integrates, against the knee.
        const auto h = 1.0e-4 * t;
        const auto slope = (amp_dsp::math::softKneeAntiderivative (t + h) - amp_dsp::math::softKneeAntiderivative (t - h))
                           / (2.0 * h);
        worstSlope = std::max (worstSlope, std::abs (slope - knee (t)) / t);
    }
    // Measured: 2.7e-12 and 2.3e-10 (the series' first term alone would be off by 0.1 t^2.2).
    EXPECT_LT (worstValue, 1.0e-11);
    EXPECT_LT (worstSlope, 1.0e-9);

    // The ends of the octaves and of the pieces' range, either side.
    for (const auto t : { std::ldexp (1.0, -16), std::nextafter (std::ldexp (1.0, -16), 0.0), std::ldexp (1.0, -9),
                          std::nextafter (std::ldexp (1.0, -9), 0.0), std::nextafter (0.25, 0.0), 1.0e-300, 0.0 })
        EXPECT_NEAR (amp_dsp::math::softKneeAntiderivative (t), exact (t), 1.0e-11 * t * t) << t;

    // Two lanes in different octaves or parts are each the scalar result, bit for bit.
    const double points[] = { 0.0, 1.0e-7, std::ldexp (1.0, -16), 3.0e-4, 0.01, 0.07, 0.2499, 0.3, 9.0 };
    for (const auto a : points)
        for (const auto b : points)
        {
            const auto both = amp_dsp::math::softKneeAntiderivative (lanes2 (a, b));
            EXPECT_EQ (both[0], amp_dsp::math::softKneeAntiderivative (a)) << a << " " << b;
            EXPECT_EQ (both[1], amp_dsp::math::softKneeAntiderivative (b)) << a << " " << b;
        }
}

// The triode stage's curves at a full and a low headroom (as the tremolo sets it).
using TriodeCurve = amp_dsp::wdf::TriodeTransferCurve<>;
const TriodeCurve curves[] = { TriodeCurve::make (1.0, 1.25, 1.5, 1.0, 0.12), TriodeCurve::make (0.6, 1.35, 1.6, 0.95, 0.1) };

// Drive steps on the rising branch, across the kink at 0 both ways, in each piece of the
// falling branch's knee (t = 0.53 |u| here), close ones, and a large one across everything.
const Step driveSteps[] = {
    { 0.1, 0.4 },     { 1.0, 3.5 },        { -0.3, 0.2 },  { 0.5, -0.05 },     { -0.2, -0.4 }, { -1.0, -5.0 },
    { -14.0, -20.0 }, { -12.0, -16.0 },    { 2.0, -25.0 }, { -3.0, -3.000004 }, { 0.3, 0.3 },  { 1.0e-7, -1.0e-7 },
};

TEST (TriodeCurveMean, IsTheMeanOfTheCurveOverEachStepOfTheDrive)
{
    for (const auto& curve : curves)
        for (const auto& step : driveSteps)
        {
            amp_dsp::math::StepMeanState<double> state { step.from, curve.antiderivative (step.from) };
            const auto reference = integratedMean ([&] (double u) { return curve (u); }, step.from, step.to);
            // Below the close step the centre's value stands for the mean; at the kink it is
            // off by up to (1 - 0.85) drive |step| / 4.
            const auto stepSize = std::abs (step.to - step.from);
            const auto tolerance = 1.0e-9 + (stepSize < 1.0e-5 ? 0.04 * stepSize : 0.0);
            EXPECT_NEAR (curve.meanOverStep (state, step.to), reference, tolerance) << step.from << " to " << step.to;
            EXPECT_EQ (state.previousInput, step.to);
        }
}

TEST (TriodeCurveMean, TwoLanesAreTwoScalarRunsBitForBit)
{
    // Both lanes one curve, or each lane its own (two stages, or two headrooms); the drives
    // on the same side, on either side of the kink, in different pieces of the knee, some
    // steps close.
    const std::pair<size_t, size_t> pairings[] = { { 0, 0 }, { 1, 1 }, { 0, 1 } };
    for (const auto& [firstCurve, secondCurve] : pairings)
    {
        const auto& one = curves[firstCurve];
        const auto& other = curves[secondCurve];
        const auto both = amp_dsp::math::joinedLanes<amp_dsp::wdf::TriodeTransferCurve<Lanes2>> (one, other);
        for (size_t i = 0; i < std::size (driveSteps); ++i)
        {
            const auto& a = driveSteps[i];
            const auto& b = driveSteps[(i * 7 + 2) % std::size (driveSteps)];
            amp_dsp::math::StepMeanState<Lanes2> pair { lanes2 (a.from, b.from), both.antiderivative (lanes2 (a.from, b.from)) };
            amp_dsp::math::StepMeanState<double> first { a.from, one.antiderivative (a.from) };
            amp_dsp::math::StepMeanState<double> second { b.from, other.antiderivative (b.from) };
            EXPECT_EQ (pair.previousAntiderivative[0], first.previousAntiderivative);
            EXPECT_EQ (pair.previousAntiderivative[1], second.previousAntiderivative);
            const auto means = both.meanOverStep (pair, lanes2 (a.to, b.to));
            EXPECT_EQ (means[0], one.meanOverStep (first, a.to)) << a.from << " to " << a.to;
            EXPECT_EQ (means[1], other.meanOverStep (second, b.to)) << b.from << " to " << b.to;
            const auto values = both (lanes2 (a.to, b.to));
            EXPECT_EQ (values[0], one (a.to));
            EXPECT_EQ (values[1], other (b.to));
        }
    }
}

TEST (TriodeCurveMean, TwoCurvesBuiltInTwoLanesAreEachBuiltAlone)
{
    const auto both = amp_dsp::wdf::TriodeTransferCurve<Lanes2>::make (lanes2 (1.0, 0.6), lanes2 (1.25, 1.35),
                                                                        lanes2 (1.5, 1.6), lanes2 (1.0, 0.95),
                                                                        lanes2 (0.12, 0.1));
    TriodeCurve first, second;
    amp_dsp::math::splitLanes (both, first, second);
    EXPECT_TRUE (TriodeCurve::tie (first) == TriodeCurve::tie (curves[0]));
    EXPECT_TRUE (TriodeCurve::tie (second) == TriodeCurve::tie (curves[1]));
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

TEST (AntiAliasing, DrivenHardTheAliasesStayFarBelowTheHarmonics)
{
    // Volume 10 and +12 dB. The plain curves left about -38 dB at 4x and -30 at 2x; the
    // anti-aliased ones about -52 and -39.5.
    EXPECT_LT (engineAliasingDb (4, 12.0, 1.0f), -48.0);
    EXPECT_LT (engineAliasingDb (2, 12.0, 1.0f), -37.0);
}

TEST (AntiAliasing, AtTheDefaultsTheAliasesStayFarBelowTheHarmonics)
{
    // The plain curves left about -89 dB at 4x; the anti-aliased ones about -109.
    EXPECT_LT (engineAliasingDb (4, 0.0, 0.42f), -100.0);
}
} // namespace
