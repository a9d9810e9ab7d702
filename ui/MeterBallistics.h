#pragma once

namespace amp_ui
{
/** What a level meter shows from the readings it is given at each refresh: peak and RMS
    rise at once and fall at a steady rate; the peak hold stays for 1.5 s, then falls. */
class MeterBallistics
{
public:
    static constexpr float floorDb = -60.0f;
    static constexpr float fallDbPerSecond = 24.0f;
    static constexpr double holdSeconds = 1.5;

    /** Takes a linear peak and RMS measured over the last `elapsedSeconds`. */
    void update (float peak, float rms, double elapsedSeconds) noexcept;

    float getPeakDb() const noexcept { return peakDb; }
    float getRmsDb() const noexcept { return rmsDb; }
    float getHoldDb() const noexcept { return holdDb; }

private:
    float peakDb = floorDb;
    float rmsDb = floorDb;
    float holdDb = floorDb;
    double holdAge = 0.0;
};
} // namespace amp_ui
