// Naming the nearest note: the octave as one word, sharps, the cents signed and within a
// quarter tone either side, the reference limited to its range.

#include "dsp/tuner/ChromaticNote.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ChromaticNote, NamesTheNearestNoteWithItsOctaveAndSignedCents)
{
    struct Case
    {
        double hz;
        double reference;
        const char* name;
        const char* cents;
    };
    // Cents are 1200 log2 (hz / note frequency). 445 Hz lies 19.6 above A4 and reads +20. Against
    // a reference of 415, 440 Hz lies 101.3 above A4, which is 1.3 above A#4. 15 Hz falls below
    // C0, so its octave is -1.
    const Case cases[] = {
        { 440.0, 440.0, "A4", "0" },      { 82.4069, 440.0, "E2", "0" },    { 41.2034, 440.0, "E1", "0" },
        { 1318.51, 440.0, "E6", "0" },    { 261.626, 440.0, "C4", "0" },    { 246.942, 440.0, "B3", "0" },
        { 277.183, 440.0, "C#4", "0" },   { 27.5, 440.0, "A0", "0" },       { 445.0, 440.0, "A4", "+20" },
        { 435.0, 440.0, "A4", "-20" },    { 415.0, 415.0, "A4", "0" },      { 466.0, 466.0, "A4", "0" },
        { 440.0, 415.0, "A#4", "+1" },    { 16.3516, 440.0, "C0", "0" },    { 15.0, 440.0, "B-1", "-49" },
    };

    for (const auto& c : cases)
    {
        const auto note = amp_dsp::nearestNote (c.hz, c.reference);
        EXPECT_EQ (note.getName(), c.name) << c.hz << " Hz against " << c.reference;
        EXPECT_EQ (note.getCentsText(), c.cents) << c.hz << " Hz against " << c.reference;
        // Half a semitone is the most a nearest note can be off; anything larger would mean that a
        // neighbour was closer.
        EXPECT_LE (std::abs (note.cents), 50.0f) << c.hz;
    }
}

TEST (ChromaticNote, AQuarterToneIsTheBoundaryBetweenNeighbours)
{
    // 49.9 cents above A4 still belongs to A4 and rounds to +50. 50.1 above it is 49.9 below A#4,
    // hence the new name and -50.
    const auto justUnder = amp_dsp::nearestNote (440.0 * std::pow (2.0, 49.9 / 1200.0), 440.0);
    const auto justOver = amp_dsp::nearestNote (440.0 * std::pow (2.0, 50.1 / 1200.0), 440.0);
    EXPECT_EQ (justUnder.getName(), "A4");
    EXPECT_EQ (justUnder.getCentsText(), "+50");
    EXPECT_EQ (justOver.getName(), "A#4");
    EXPECT_EQ (justOver.getCentsText(), "-50");
}

TEST (ChromaticNote, TheReferenceStaysWithin415And466Hz)
{
    EXPECT_EQ (amp_dsp::tuner_reference::clamped (400.0f), 415.0f);
    EXPECT_EQ (amp_dsp::tuner_reference::clamped (432.0f), 432.0f);
    EXPECT_EQ (amp_dsp::tuner_reference::clamped (500.0f), 466.0f);
    // NaN compares false with both limits, so limiting alone would let it through; 440 is expected
    // in its place.
    EXPECT_EQ (amp_dsp::tuner_reference::clamped (std::nanf ("")), 440.0f);
}
