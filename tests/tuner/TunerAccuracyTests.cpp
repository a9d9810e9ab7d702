// The tuner's reading on synthetic notes fed through the tap: the frequency within a cent on
// sines across a guitar's range, within three cents on stiff plucked strings, the right octave
// on a low string with a strong second harmonic, settled within 250 ms of the note's start and
// steady while it is held. Each table prints its measured errors.

#include "TunerRun.h"
#include "TunerSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace tuner_test
{
namespace
{
    constexpr double settleLimitSeconds = 0.25;

    struct Measured
    {
        double worstCents = 0.0;  // the largest error of a settled reading
        double settledAfter = -1.0;
    };

    /** The error of every live reading from `from` seconds on, against `trueHz`. */
    double worstErrorFrom (const TunerRun& run, double trueHz, double from)
    {
        double worst = 0.0;
        for (const auto& timed : run.readingsFrom (from))
            worst = std::max (worst, std::abs (amp_dsp::centsBetween (trueHz, timed.reading.frequencyHz)));
        return worst;
    }

    void expectAllLiveOn (const TunerRun& run, int midiNote, double from, const std::string& what)
    {
        for (const auto& timed : run.readingsFrom (from))
        {
            EXPECT_EQ (timed.reading.state, amp_dsp::TunerReading::State::live) << what << " at " << timed.seconds << " s";
            EXPECT_EQ (timed.reading.note.midiNote, midiNote)
                << what << " at " << timed.seconds << " s";
        }
    }

    Measured measure (const std::vector<float>& note, double rate, double trueHz, int midiNote, double tolerance)
    {
        TunerRun run (rate);
        run.play (note);
        return { worstErrorFrom (run, trueHz, settleLimitSeconds), run.settledFrom (midiNote, trueHz, tolerance) };
    }
} // namespace

TEST (TunerAccuracy, SinesFromE1ToE6ReadWithinOneCent)
{
    struct Case
    {
        double hz;
        int midiNote;
        double rate;
    };
    const Case cases[] = {
        { 41.2034, 28, 48000.0 },  // E1
        { 55.0, 33, 48000.0 },     // A1
        { 61.0, 35, 44100.0 },     // B1, 34 cents flat
        { 82.4069, 40, 48000.0 },  // E2
        { 110.0, 45, 44100.0 },    // A2
        { 146.832, 50, 48000.0 },  // D3
        { 196.0, 55, 96000.0 },    // G3
        { 246.942, 59, 48000.0 },  // B3
        { 333.0, 64, 48000.0 },    // E4, 18 cents sharp
        { 440.0, 69, 48000.0 },    // A4
        { 659.255, 76, 44100.0 },  // E5
        { 1000.0, 83, 48000.0 },   // B5, 14 cents sharp
        { 1318.51, 88, 48000.0 },  // E6
        { 1318.51, 88, 96000.0 },
    };

    for (const auto& c : cases)
    {
        const auto measured = measure (sine (c.rate, 1.0, c.hz), c.rate, c.hz, c.midiNote, 1.0);
        std::cout << "sine " << c.hz << " Hz at " << c.rate << " Hz: worst " << measured.worstCents
                  << " cents, settled after " << measured.settledAfter << " s\n";
        EXPECT_LE (measured.worstCents, 1.0) << c.hz << " Hz at " << c.rate;
        EXPECT_GE (measured.settledAfter, 0.0) << c.hz << " Hz never settled";
        EXPECT_LE (measured.settledAfter, settleLimitSeconds) << c.hz << " Hz";
    }
}

TEST (TunerAccuracy, StiffPluckedStringsReadTheirFundamentalWithinThreeCents)
{
    struct Case
    {
        double f0;
        double inharmonicity;
        int midiNote;
    };
    const Case cases[] = {
        { 82.4069, 1.0e-4, 40 },   // low E, wound
        { 110.0, 8.0e-5, 45 },     // A
        { 146.832, 6.0e-5, 50 },   // D
        { 196.0, 1.5e-4, 55 },     // G, plain and stiff
        { 246.942, 1.0e-4, 59 },   // B
        { 329.628, 1.2e-4, 64 },   // high E
    };

    for (const auto& c : cases)
    {
        const auto fundamental = partialFrequency (c.f0, 1, c.inharmonicity);
        const auto measured = measure (pluckedString (48000.0, 1.5, c.f0, c.inharmonicity), 48000.0, fundamental,
                                       c.midiNote, 3.0);
        std::cout << "plucked " << c.f0 << " Hz, B " << c.inharmonicity << ": worst " << measured.worstCents
                  << " cents, settled after " << measured.settledAfter << " s\n";
        EXPECT_LE (measured.worstCents, 3.0) << c.f0 << " Hz";
        EXPECT_GE (measured.settledAfter, 0.0) << c.f0 << " Hz never settled";
        EXPECT_LE (measured.settledAfter, settleLimitSeconds) << c.f0 << " Hz";
    }
}

TEST (TunerAccuracy, LowStringWithAStrongSecondHarmonicReadsTheRightOctave)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        TunerRun run (rate);
        run.play (lowStringStrongSecond (rate, 1.5, 82.4069));
        expectAllLiveOn (run, 40, settleLimitSeconds, "low E at " + std::to_string ((int) rate));
        EXPECT_LE (worstErrorFrom (run, 82.4069, settleLimitSeconds), 1.0) << rate;
    }
}

TEST (TunerAccuracy, AHeldNoteHoldsTheNeedleStillThroughNoise)
{
    auto note = sine (48000.0, 2.0, 110.0, 0.2);
    juce::Random random (7);
    for (auto& sample : note)
        sample += 0.006f * (2.0f * random.nextFloat() - 1.0f); // -30 dB under the tone

    TunerRun run (48000.0);
    run.play (note);
    double lowest = 100.0, highest = -100.0;
    for (const auto& timed : run.readingsFrom (0.3))
    {
        lowest = std::min (lowest, (double) timed.reading.note.cents);
        highest = std::max (highest, (double) timed.reading.note.cents);
    }
    std::cout << "held 110 Hz with noise: the needle moves over " << highest - lowest << " cents\n";
    EXPECT_LE (highest - lowest, 0.5);
}

TEST (TunerAccuracy, TheReferenceMovesTheNoteAndCentsNotTheFrequency)
{
    struct Case
    {
        double reference;
        const char* name;
        const char* centsText;
    };
    // 440 Hz against each reference: 1200 log2 (440 / reference) cents from its A4.
    const Case cases[] = { { 440.0, "A4", "0" }, { 445.0, "A4", "-20" }, { 415.0, "A#4", "+1" }, { 466.0, "G#4", "+1" } };

    for (const auto& c : cases)
    {
        TunerRun run (48000.0, c.reference);
        run.play (sine (48000.0, 0.6, 440.0));
        const auto& reading = run.readings.back().reading;
        EXPECT_EQ (reading.note.getName(), c.name) << c.reference;
        EXPECT_EQ (reading.note.getCentsText(), c.centsText) << c.reference;
        EXPECT_NEAR (reading.frequencyHz, 440.0, 0.2) << c.reference;
    }
}

TEST (TunerAccuracy, SilenceGivesNoReadingAndALostNoteIsHeldForASecond)
{
    TunerRun run (48000.0);
    run.play (std::vector<float> (24000, 0.0f));
    for (const auto& timed : run.readings)
        EXPECT_FALSE (timed.reading.hasPitch()) << timed.seconds;

    run.play (sine (48000.0, 0.5, 196.0));
    EXPECT_EQ (run.readings.back().reading.state, amp_dsp::TunerReading::State::live);

    run.play (std::vector<float> (48000 / 2, 0.0f));
    EXPECT_EQ (run.readings.back().reading.state, amp_dsp::TunerReading::State::held);
    EXPECT_EQ (run.readings.back().reading.note.getName(), "G3");

    run.play (std::vector<float> (48000, 0.0f));
    EXPECT_EQ (run.readings.back().reading.state, amp_dsp::TunerReading::State::none);
}
} // namespace tuner_test
