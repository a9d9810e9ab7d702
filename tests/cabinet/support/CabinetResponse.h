#pragma once

#include <vector>

namespace cabinet_test
{
/** A cabinet IR's magnitude response as a guitarist's measurement shows it: power averaged
    over 1/6 octave around each point of a log grid, in dB against the response's mean
    over 250 Hz to 1 kHz. */
class SmoothedResponse
{
public:
    SmoothedResponse (const std::vector<double>& impulseResponse, double sampleRate);

    /** The response at `hz`, interpolated between grid points (20 Hz to 16 kHz). */
    double at (double hz) const;

    /** The largest value between `lowHz` and `highHz`, and where it lies. */
    double maxOver (double lowHz, double highHz, double* whereHz = nullptr) const;
    double meanOver (double lowHz, double highHz) const;

    /** Octaves of the unbroken run around `aroundHz` where the response stays at or above
        `levelDb`; 0 when `aroundHz` itself is below it. */
    double octavesAtOrAbove (double levelDb, double aroundHz) const;

    /** Of the peaks between `lowHz` and `highHz` that stand 3 dB above the response on both
        sides, the narrowest one's width 3 dB down, in octaves (a large value when none). */
    double narrowestPeakOctaves (double lowHz, double highHz) const;

    /** The smallest fall, in dB per octave, over any third of an octave between `lowHz` and
        `highHz`, walking down in frequency: a shelf shows as a value near zero. */
    double shallowestFallPerOctave (double lowHz, double highHz) const;

    /** The root-mean-square difference in dB between two responses over `lowHz` to `highHz`. */
    static double rmsDifference (const SmoothedResponse& a, const SmoothedResponse& b, double lowHz, double highHz);

    static constexpr int pointsPerOctave = 24;

private:
    std::vector<double> hz, db;
    int indexOf (double frequency) const;
};

/** The figures a cabinet is voiced by, read from its smoothed response. */
struct CabinetFigures
{
    double at40 = 0, at60 = 0;
    double fall40To80 = 0;          // dB from 40 Hz up to 80 Hz: the roll-off's slope per octave
    double shallowestBelow70 = 0;   // dB per octave, over 30 to 70 Hz
    double lowBumpDb = 0, lowBumpHz = 0;  // the largest value in 70 to 160 Hz
    double presenceDb = 0, presenceHz = 0; // the largest value in 2 to 5 kHz
    double presenceOctaves = 0;     // width of the run at +5 dB or more around it
    double narrowestPeakOctaves = 0; // over 150 Hz to 10 kHz
    double at8k = 0, topBelowMaximum = 0;  // 8 kHz, and how far it lies below the response's maximum
    double lowMids = 0;             // mean over 120 to 250 Hz: body
    double upperMids = 0;           // mean over 1 to 2 kHz: the vocal range
    double brightness = 0;          // mean over 2 to 5 kHz
    double air = 0;                 // mean over 5 to 8 kHz
};

CabinetFigures measureCabinet (const SmoothedResponse& response);
} // namespace cabinet_test
