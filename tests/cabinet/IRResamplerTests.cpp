// Rate conversion of decoded IRs: the figures of each conversion, the level it keeps and
// the mean it removes.
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace amp_dsp;

namespace
{
// Uses EXPECT because googletest's ASSERT macros return without a value and so cannot be used in a
// function that returns one.
juce::AudioBuffer<float> stockCabinet (int index)
{
    LoadedIR ir;
    EXPECT_TRUE (loadIRBuffer ({ true, false, index, {} }, ir));
    return ir.buffer;
}

// The sum of the samples is the IR's gain at 0 Hz, which a conversion brings to zero by removing
// the mean. Adding in double keeps rounding from hiding a small remainder.
double sumOf (const juce::AudioBuffer<float>& b, int ch)
{
    double s = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
        s += b.getSample (ch, i);
    return s;
}

// |H(f)| of an IR sampled at `rate`.
double magnitudeAt (const juce::AudioBuffer<float>& b, double rate, double hz)
{
    // One term of a Fourier sum per sample, on the first channel only. The rate must be the
    // buffer's own, or the frequency lands in the wrong place.
    std::complex<double> h;
    for (int i = 0; i < b.getNumSamples(); ++i)
        h += (double) b.getSample (0, i) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return std::abs (h);
}
} // namespace

TEST (IRResampler, ConversionFigures)
{
    struct Case { int n; double native, target; int length; double cutoff, gain; };
    // Lengths round up: 2048 * 44100 / 48000 is 1881.6 and gives 1882. Going down, the cutoff is
    // 0.96 of the rate ratio, here 0.96 * 0.91875 = 0.882. Going up it stays 1. In each row the
    // gain is the cutoff times native / target, which keeps the level when the sample count
    // changes.
    const Case cases[] {
        { 2048, 48000, 44100, 1882, 0.882, 0.96 },
        { 2048, 48000, 96000, 4096, 1.0, 0.5 },
        { 96000, 96000, 48000, 48000, 0.48, 0.96 },
        { 88200, 44100, 48000, 96000, 1.0, 0.91875 },
        { 1, 44100, 48000, 2, 1.0, 0.91875 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.native) + " -> " + std::to_string (c.target));
        const auto plan = planResampling (c.n, c.native, c.target);
        EXPECT_EQ (plan.outputLength, c.length);
        EXPECT_NEAR (plan.cutoff, c.cutoff, 1e-12);
        EXPECT_NEAR (plan.gain, c.gain, 1e-12);
    }
}

TEST (IRResampler, OutputLengthMatchesThePlanAndEveryChannelSumsToZero)
{
    for (double target : { 44100.0, 96000.0, 88200.0 })
    {
        const auto out = resampleIR (stockCabinet (2), 48000.0, target);
        EXPECT_EQ (out.getNumSamples(), planResampling (2048, 48000.0, target).outputLength);
        EXPECT_NEAR (sumOf (out, 0), 0.0, 1e-4) << target;
    }

    // Only the first channel carries a constant 0.1, so the two means differ and a single mean
    // shared by both channels would fail one of the checks.
    juce::AudioBuffer<float> twoSeconds (2, 88200);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 88200; ++i)
            twoSeconds.setSample (ch, i, 0.3f * std::exp (-i / 2000.0f) + (ch == 0 ? 0.1f : 0.0f));
    const auto out = resampleIR (twoSeconds, 44100.0, 48000.0);
    EXPECT_EQ (out.getNumSamples(), 96000);
    EXPECT_EQ (out.getNumChannels(), 2);
    EXPECT_NEAR (sumOf (out, 0), 0.0, 1e-2);
    EXPECT_NEAR (sumOf (out, 1), 0.0, 1e-2);
}

TEST (IRResampler, SameRateKeepsTheBufferAndItsSum)
{
    const auto in = stockCabinet (0);
    auto offset = in;
    offset.applyGain (2.0f);
    // A difference of 0.3 Hz counts as the same rate. The samples must come back exactly, which a
    // filtered copy would not give.
    const auto out = resampleIR (offset, 48000.0, 48000.3);
    ASSERT_EQ (out.getNumSamples(), 2048);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (out.getSample (0, i), 2.0f * in.getSample (0, i));
}

TEST (IRResampler, KeepsTheResponseBelowTheCutoff)
{
    const auto in = stockCabinet (1);
    for (double target : { 44100.0, 96000.0, 32000.0 })
    {
        const auto out = resampleIR (in, 48000.0, target);
        // Each magnitude is taken at its own buffer's rate. Even for 32000 Hz the cutoff is 0.64
        // of the source's 24000 Hz Nyquist, 15360 Hz, so all three test frequencies lie well below
        // it.
        for (double hz : { 200.0, 1000.0, 3000.0 })
            EXPECT_NEAR (juce::Decibels::gainToDecibels (magnitudeAt (out, target, hz) / magnitudeAt (in, 48000.0, hz)), 0.0, 0.2)
                << target << " Hz rate, " << hz << " Hz";
    }
}

TEST (IRResampler, BesselI0MatchesReferenceValues)
{
    const std::pair<double, double> reference[] { { 0.0, 1.0 }, { 1.0, 1.2660658777520082 }, { 2.0, 2.2795853023360673 },
                                                  { 5.0, 27.239871823604442 }, { 8.5, 683.16192699011 } };
    for (const auto& [x, expected] : reference)
        EXPECT_NEAR (besselI0 (x) / expected, 1.0, 1e-12) << x;
}

TEST (IRResampler, SamplesNearTheFloatLimitGiveNoInfinity)
{
    juce::AudioBuffer<float> loud (1, 300);
    // A steady 3.0e38 doubled is 6.0e38, past the float limit of about 3.4e38, so a plain
    // conversion to float would give infinity. The sign change halfway tries both ends of the
    // range.
    for (int i = 0; i < 300; ++i)
        loud.setSample (0, i, i < 150 ? 3.0e38f : -3.0e38f);
    const auto out = resampleIR (loud, 96000.0, 48000.0);   // the taps add up to about twice the input
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << "sample " << i;
}

namespace
{
// The converter's defining formula, evaluated tap by tap with the window's Bessel function.
juce::AudioBuffer<float> resampleByDefinition (const juce::AudioBuffer<float>& in, double nativeRate, double targetRate)
{
    // The plan is shared with the code under test, so a wrong length, cutoff or gain would not
    // show here. ConversionFigures checks those separately.
    const auto plan = planResampling (in.getNumSamples(), nativeRate, targetRate);
    const auto n = in.getNumSamples();
    juce::AudioBuffer<float> out (in.getNumChannels(), plan.outputLength);

    for (int ch = 0; ch < in.getNumChannels(); ++ch)
    {
        double total = 0.0;
        for (int j = 0; j < plan.outputLength; ++j)
        {
            // Output sample j falls at x on the input's time axis. From 44100 to 48000, sample 100
            // falls at 91.875, between input samples 91 and 92.
            const auto x = j / plan.ratio;
            const auto t = (int) std::floor (x);
            double sum = 0.0;
            // Reaching 40 samples each way covers the window with room to spare, since the check
            // on u makes the real cut at 32 and also keeps the square root below from going
            // negative. The limits at 0 and n treat everything outside the IR as silence.
            for (int k = juce::jmax (0, t - 40); k < juce::jmin (n, t + 40); ++k)
            {
                const auto d = x - k, u = d / 32.0;
                if (std::abs (u) >= 1.0)
                    continue;
                const auto a = juce::MathConstants<double>::pi * plan.cutoff * d;
                const auto sinc = std::abs (a) < 1e-12 ? 1.0 : std::sin (a) / a;
                sum += in.getSample (ch, k) * sinc * besselI0 (8.5 * std::sqrt (1.0 - u * u)) / besselI0 (8.5);
            }
            out.setSample (ch, j, (float) (sum * plan.gain));
            // Adds up the rounded float that was stored, so the mean matches the samples it is
            // subtracted from.
            total += out.getSample (ch, j);
        }
        const auto mean = (float) (total / plan.outputLength);
        for (int j = 0; j < plan.outputLength; ++j)
            out.setSample (ch, j, out.getSample (ch, j) - mean);
    }
    return out;
}
} // namespace

TEST (IRResampler, MatchesTheDefiningFormulaForUpAndDownConversions)
{
    juce::AudioBuffer<float> ir (2, 700);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-i / 150.0f));

    // The pairs cover an exact doubling, close rates in both directions, and wide steps up and
    // down, so output positions fall on many different fractions of an input sample.
    const std::pair<double, double> conversions[] { { 44100, 48000 }, { 48000, 44100 }, { 22050, 96000 },
                                                    { 96000, 44100 }, { 48000, 96000 }, { 37800, 48000 } };
    for (const auto& [native, target] : conversions)
    {
        const auto fast = resampleIR (ir, native, target);
        const auto reference = resampleByDefinition (ir, native, target);
        ASSERT_EQ (fast.getNumSamples(), reference.getNumSamples());
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < fast.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (fast.getSample (ch, i) - reference.getSample (ch, i)));
        EXPECT_LT (worst, 1e-6f) << native << " -> " << target;
    }
}

TEST (IRResampler, AStopRequestAbandonsTheConversion)
{
    juce::AudioBuffer<float> twoSeconds (2, 88200);
    twoSeconds.clear();
    twoSeconds.setSample (0, 0, 1.0f);

    int questions = 0;
    // The callback answers yes on its third call. The conversion then has to return an empty
    // buffer, not a partly filled one, so callers can tell it was abandoned.
    const auto out = resampleIR (twoSeconds, 44100.0, 48000.0, [&questions] { return ++questions == 3; });
    EXPECT_EQ (questions, 3) << "asked until the answer was yes, then no more";
    EXPECT_EQ (out.getNumSamples(), 0);

    EXPECT_EQ (resampleIR (twoSeconds, 44100.0, 48000.0, [] { return false; }).getNumSamples(), 96000);
}
