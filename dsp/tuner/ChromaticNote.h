#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** The equal-tempered note nearest a frequency, from the A4 reference given. */
struct ChromaticNote
{
    int midiNote = 69;  // A4
    float cents = 0.0f; // from that note, -50 to +50

    /** The name with its octave as one word, sharps for the black keys: "E2", "A4", "C#3". */
    juce::String getName() const;

    /** The cents as a signed whole number, "+20", "-3", "0". */
    juce::String getCentsText() const;
};

/** The references a tuner offers for A4 (the Baroque 415 Hz up to 466 Hz), 440 Hz by default. */
namespace tuner_reference
{
    constexpr float lowestHz = 415.0f;
    constexpr float highestHz = 466.0f;
    constexpr float defaultHz = 440.0f;

    float clamped (float hz) noexcept;
}

ChromaticNote nearestNote (double frequencyHz, double referenceA4Hz);

/** The cents from `from` to `to`: 1200 log2 (to / from). */
double centsBetween (double fromHz, double toHz);
} // namespace amp_dsp
