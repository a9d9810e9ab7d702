// The optical tremolo's rate and light cell, and the spring tank's timing and silence.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "dsp/engine/OpticalTremolo.h"
#include "dsp/engine/SpringReverb.h"

TEST (OpticalTremolo, RateFollowsTheSpeedAtAnyPreparedRate)
{
    struct Case
    {
        double speed, hz;
    };
    const Case cases[] = { { 0.0, 1.0 }, { 0.5, 3.625 }, { 1.0, 11.5 } };

    for (const auto rate : { 48000.0, 384000.0 })
        for (const auto& c : cases)
        {
            amp_dsp::OpticalTremolo tremolo;
            tremolo.prepare (rate);
            std::vector<size_t> wraps;
            double previous = 0.0;
            for (size_t n = 0; wraps.size() < 3; ++n)
            {
                tremolo.advance (c.speed);
                if (tremolo.getPhase() < previous)
                    wraps.push_back (n);
                previous = tremolo.getPhase();
            }
            EXPECT_NEAR ((double) (wraps[2] - wraps[1]), rate / c.hz, 1.0) << "speed " << c.speed << " at " << rate;
        }
}

TEST (OpticalTremolo, TheCellCannotFollowFastPulsesDownToDark)
{
    const auto lowestLevelOfLastCycle = [] (double speed)
    {
        amp_dsp::OpticalTremolo tremolo;
        tremolo.prepare (96000.0);
        const auto period = (int) (96000.0 / (1.0 + 10.5 * speed * speed));
        double lowest = 1.0;
        for (int n = 0; n < 5 * period; ++n)
        {
            const auto g = tremolo.advance (speed);
            EXPECT_TRUE (g >= 0.0 && g <= 1.0);
            if (n >= 4 * period)
                lowest = std::min (lowest, g);
        }
        return lowest;
    };
    EXPECT_LT (lowestLevelOfLastCycle (0.0), 0.01);
    EXPECT_GT (lowestLevelOfLastCycle (1.0), 0.1);
}

// Switched off (intensity 0) the engine skips the lamp law: the LFO must keep its time, so the
// pulse comes back where an always-lit tremolo has it, while the cell darkens as it does after
// a lamp goes out (34 ms) and lights again from there.
TEST (OpticalTremolo, SwitchedOffTheCellDarkensAndThePulseStaysInTime)
{
    constexpr double rate = 48000.0;
    constexpr size_t chunk = 32;
    const auto release = std::exp (-1.0 / (0.034 * rate));
    amp_dsp::OpticalTremolo lit, switched;
    lit.prepare (rate);
    switched.prepare (rate);
    std::vector<double> speeds (chunk, 0.6), litLevels (chunk), switchedLevels (chunk);

    const auto litSeconds = [&] (double seconds, bool dark)
    {
        for (int c = 0; c < (int) (seconds * rate / chunk); ++c)
        {
            const auto before = switched.getLevel();
            lit.advance (speeds.data(), litLevels.data(), chunk);
            if (dark)
                switched.advanceDark (speeds.data(), switchedLevels.data(), chunk);
            else
                switched.advance (speeds.data(), switchedLevels.data(), chunk);
            ASSERT_EQ (switched.getPhase(), lit.getPhase());
            if (dark)
            {
                ASSERT_NEAR (switchedLevels.back(), before * std::pow (release, (double) chunk), 1.0e-12);
            }
        }
    };
    litSeconds (0.5, false);
    ASSERT_GT (switched.getLevel(), 0.05);
    litSeconds (0.5, true);
    EXPECT_LT (switched.getLevel(), 1.0e-5);
    litSeconds (0.3, false);
    EXPECT_NEAR (switched.getLevel(), lit.getLevel(), 1.0e-3);
}

// The lamp law with the library's cos and pow, followed by the cell: the tremolo's own inline
// maths must give the same level to rounding, over whole cycles at the slowest and fastest
// speeds and while the speed sweeps.
TEST (OpticalTremolo, CellLevelMatchesTheLampLawInLibraryMaths)
{
    constexpr double rate = 48000.0;
    const auto attack = std::exp (-1.0 / (0.01 * rate));
    const auto release = std::exp (-1.0 / (0.034 * rate));
    amp_dsp::OpticalTremolo tremolo;
    tremolo.prepare (rate);

    double phase = 0.0, level = 0.0, worst = 0.0;
    for (int n = 0; n < 3 * 48000; ++n)
    {
        const auto speed = n < 48000 ? 0.0 : n < 96000 ? 1.0 : (double) (n - 96000) / 48000.0;
        phase += 2.0 * juce::MathConstants<double>::pi * (1.0 + 10.5 * speed * speed) / rate;
        if (phase >= 2.0 * juce::MathConstants<double>::pi)
            phase -= 2.0 * juce::MathConstants<double>::pi;
        const auto lamp = std::pow ((1.0 - std::cos (phase)) * 0.5, 1.35);
        const auto c = lamp > level ? attack : release;
        level = (1.0 - c) * lamp + c * level;

        worst = std::max (worst, std::abs (tremolo.advance (speed) - level));
    }
    EXPECT_LT (worst, 1.0e-12);
}

namespace
{
std::vector<double> impulseResponse (amp_dsp::SpringReverb& reverb, size_t n)
{
    std::vector<double> y;
    for (size_t i = 0; i < n; ++i)
        y.push_back (reverb.processSample (i == 0 ? 1.0 : 0.0));
    return y;
}
} // namespace

TEST (SpringReverb, FirstArrivalAfter29p7msAtEachRate)
{
    for (const auto rate : { 48000.0, 96000.0, 192000.0 })
    {
        amp_dsp::SpringReverb reverb;
        reverb.prepare (rate);
        const auto y = impulseResponse (reverb, (size_t) (0.05 * rate));
        size_t first = 0;
        while (y[first] == 0.0)
            ++first;
        EXPECT_EQ (first, (size_t) std::floor (0.0297 * rate)) << rate;
    }
}

TEST (SpringReverb, LineLengthsAt96kHz)
{
    amp_dsp::SpringReverb reverb;
    reverb.prepare (96000.0);
    const double expected[] = { 2851.2, 3561.6, 4214.4 };
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR (reverb.getDelaySamples (k), expected[k], 1.0e-9);
}

TEST (SpringReverb, EveryLineHasItsDesignedLengthAtEightTimesTheHighHostRates)
{
    const double designedSeconds[] = { 0.0297, 0.0371, 0.0439 };
    amp_dsp::SpringReverb reverb;
    // Up and down again: the lines grow with the rate and keep their room afterwards.
    for (const auto rate : { 8 * 176400.0, 8 * 192000.0, 1.6e6, 48000.0 })
    {
        reverb.prepare (rate);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (reverb.getDelaySamples (k), designedSeconds[k] * rate, 1.0e-6) << rate << " Hz, line " << k;
        EXPECT_GE (reverb.getBufferLength(), reverb.getDelaySamples (2) + 2.0) << rate;
    }
    EXPECT_GE (reverb.getBufferLength(), designedSeconds[2] * 1.6e6 + 2.0);
}

namespace
{
/** The tank's decay time (60 dB) after a burst of noise: the slope of the return's level
    in 10 ms windows, fitted from 0.2 s to 1.4 s after the burst. */
double decaySecondsAfterBurst (double rate)
{
    amp_dsp::SpringReverb reverb;
    reverb.prepare (rate);
    std::mt19937 rng (11);
    std::normal_distribution<double> noise (0.0, 0.1);

    const auto burst = (size_t) (0.05 * rate), window = (size_t) (0.01 * rate);
    std::vector<double> x ((size_t) (1.45 * rate) + burst, 0.0);
    for (size_t n = 0; n < burst; ++n)
        x[n] = noise (rng);
    amp_dsp::SpringReverb::run<1> ({ &reverb }, { x.data() }, x.size());

    double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    int count = 0;
    for (auto start = burst + (size_t) (0.2 * rate); start + window <= burst + (size_t) (1.4 * rate); start += window)
    {
        double energy = 0.0;
        for (size_t n = start; n < start + window; ++n)
            energy += x[n] * x[n];
        const auto t = (double) start / rate, level = 10.0 * std::log10 (energy / (double) window);
        sumT += t;
        sumL += level;
        sumTT += t * t;
        sumTL += t * level;
        ++count;
    }
    const auto slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT);
    return -60.0 / slope;
}
} // namespace

TEST (SpringReverb, DecaysAsLongAtEightTimesTheHighHostRatesAsAt48kHz)
{
    const auto reference = decaySecondsAfterBurst (48000.0);
    EXPECT_GT (reference, 0.5);
    for (const auto rate : { 8 * 176400.0, 8 * 192000.0 })
        EXPECT_NEAR (decaySecondsAfterBurst (rate) / reference, 1.0, 0.05) << rate << " Hz";
}

TEST (SpringReverb, ResetLeavesExactSilenceAndTheTankStaysBounded)
{
    amp_dsp::SpringReverb reverb;
    reverb.prepare (48000.0);
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> noise (-1000.0, 1000.0);
    for (int i = 0; i < 48000; ++i)
        ASSERT_LT (std::abs (reverb.processSample (noise (rng))), 10.0);

    reverb.reset();
    for (int i = 0; i < 48000; ++i)
        ASSERT_EQ (reverb.processSample (0.0), 0.0) << i;
}

TEST (SpringReverb, ATankNeverPreparedStillRunsItsSpans)
{
    amp_dsp::SpringReverb spans, samples;
    std::vector<double> x (300);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::sin (0.05 * (double) n);
    auto y = x;
    amp_dsp::SpringReverb::run<1> ({ &spans }, { y.data() }, y.size());
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_EQ (y[n], samples.processSample (x[n])) << "sample " << n;
}

// The spans read and write the lines in runs, wrapping once per span where a run crosses the
// buffer's end: uneven runs past several buffer lengths must still be the sample-by-sample tank.
TEST (SpringReverb, UnevenSpansAcrossTheBufferEndAreTheSampleRun)
{
    amp_dsp::SpringReverb spans, samples;
    spans.prepare (48000.0);
    samples.prepare (48000.0);
    const auto length = 3 * (size_t) spans.getBufferLength() + 500;
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (length);
    for (auto& value : x)
        value = 20.0 * noise (rng);

    auto y = x;
    for (size_t start = 0; start < length;)
    {
        const auto run = std::min<size_t> (1 + start % 31, length - start);
        amp_dsp::SpringReverb::run<1> ({ &spans }, { y.data() + start }, run);
        start += run;
    }
    for (size_t n = 0; n < length; ++n)
        ASSERT_EQ (y[n], samples.processSample (x[n])) << "sample " << n;
}

// Two tanks run side by side must be two tanks run alone, bit for bit, whatever each lane
// carries (one lane driven far into the tanh, the other quiet), and hand back their state.
TEST (SpringReverb, APairRunIsTwoSingleRunsBitForBit)
{
    struct Case
    {
        double firstRate, secondRate;
    };
    // At 1001 Hz the shortest line is 29 samples long, shorter than a run of 37.
    const Case cases[] = { { 96000.0, 96000.0 }, { 48000.0, 192000.0 }, { 1001.0, 1001.0 } };
    for (const auto& c : cases)
    {
        amp_dsp::SpringReverb pairFirst, pairSecond, aloneFirst, aloneSecond;
        pairFirst.prepare (c.firstRate);
        aloneFirst.prepare (c.firstRate);
        pairSecond.prepare (c.secondRate);
        aloneSecond.prepare (c.secondRate);

        std::mt19937 rng (5);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        constexpr size_t length = 9000;
        std::vector<double> first (length), second (length);
        for (size_t n = 0; n < length; ++n)
        {
            first[n] = 1000.0 * noise (rng);
            second[n] = n < 200 ? 0.3 * noise (rng) : 0.0;
        }
        auto pairedFirst = first, pairedSecond = second;

        // In uneven runs, so the state crosses from pair to pair and then to single samples.
        for (size_t start = 0; start < length - 1000;)
        {
            const auto run = std::min<size_t> (1 + start % 37, length - 1000 - start);
            amp_dsp::SpringReverb::run<2> ({ &pairFirst, &pairSecond },
                                           { pairedFirst.data() + start, pairedSecond.data() + start }, run);
            start += run;
        }
        for (size_t n = length - 1000; n < length; ++n)
        {
            pairedFirst[n] = pairFirst.processSample (pairedFirst[n]);
            pairedSecond[n] = pairSecond.processSample (pairedSecond[n]);
        }

        for (size_t n = 0; n < length; ++n)
        {
            ASSERT_EQ (pairedFirst[n], aloneFirst.processSample (first[n])) << "first tank, sample " << n;
            ASSERT_EQ (pairedSecond[n], aloneSecond.processSample (second[n])) << "second tank, sample " << n;
        }
    }
}
