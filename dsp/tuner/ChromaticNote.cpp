/*
 * Converts a frequency into the nearest MIDI note plus a cents offset, and formats both as text,
 * without keeping state.
 */
#include "dsp/tuner/ChromaticNote.h"

#include <cmath>

namespace amp_dsp
{
namespace
{
    constexpr int semitonesPerOctave = 12;
    constexpr int midiOfA4 = 69;
    const char* const noteNames[semitonesPerOctave] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

juce::String ChromaticNote::getName() const
{
    // MIDI note 0 is C-1, so the octave below C0 reads as "-1".
    const auto pitchClass = ((midiNote % semitonesPerOctave) + semitonesPerOctave) % semitonesPerOctave;
    // Subtracting the pitch class first makes the division exact, for negative notes too: 69 gives
    // (69 - 9) / 12 - 1 = 4.
    const auto octave = (midiNote - pitchClass) / semitonesPerOctave - 1;
    return juce::String (noteNames[pitchClass]) + juce::String (octave);
}

juce::String ChromaticNote::getCentsText() const
{
    const auto rounded = juce::roundToInt (cents);
    return rounded > 0 ? "+" + juce::String (rounded) : juce::String (rounded);
}

float tuner_reference::clamped (float hz) noexcept
{
    // NaN would pass through jlimit's comparisons, so non-finite input takes the default.
    return std::isfinite (hz) ? juce::jlimit (lowestHz, highestHz, hz) : defaultHz;
}

double centsBetween (double fromHz, double toHz) { return 1200.0 * std::log2 (toHz / fromHz); }

ChromaticNote nearestNote (double frequencyHz, double referenceA4Hz)
{
    const auto semitonesFromA4 = centsBetween (referenceA4Hz, frequencyHz) / 100.0;
    // 455 Hz against 440 is 0.58 semitones up: note 70, about -42 cents.
    const auto nearest = (int) std::lround (semitonesFromA4);
    return { midiOfA4 + nearest, (float) (100.0 * (semitonesFromA4 - nearest)) };
}
} // namespace amp_dsp
