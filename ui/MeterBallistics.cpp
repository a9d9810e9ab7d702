/*
 * Converts linear readings to decibels and moves the shown peak, RMS and hold on from their
 * previous values, so update() needs the time since its last call.
 */
#include "ui/MeterBallistics.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace amp_ui
{
namespace
{
    float fallen (float shownDb, float newDb, double elapsedSeconds) noexcept
    {
        const auto fall = (float) (MeterBallistics::fallDbPerSecond * elapsedSeconds);
        // With -10 dB shown, a new -30 dB and 0.05 s elapsed, the fall is 1.2 dB and the result
        // -11.2 dB.
        return juce::jmax (newDb, shownDb - fall, MeterBallistics::floorDb);
    }
} // namespace

void MeterBallistics::update (float peak, float rms, double elapsedSeconds) noexcept
{
    const auto newPeakDb = juce::Decibels::gainToDecibels (peak, floorDb);
    const auto newRmsDb = juce::Decibels::gainToDecibels (rms, floorDb);
    peakDb = fallen (peakDb, newPeakDb, elapsedSeconds);
    rmsDb = fallen (rmsDb, newRmsDb, elapsedSeconds);

    if (newPeakDb >= holdDb)
    {
        holdDb = newPeakDb;
        holdAge = 0.0;
        return;
    }

    holdAge += elapsedSeconds;
    // peakDb already has its new value here, so the falling hold stops at the peak bar.
    if (holdAge > holdSeconds)
        holdDb = juce::jmax (peakDb, fallen (holdDb, floorDb, elapsedSeconds));
}
} // namespace amp_ui
