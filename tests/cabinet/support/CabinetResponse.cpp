/*
 * Evaluates the spectrum of an impulse response at points spaced evenly in octaves, smooths its
 * power and keeps the result in dB. The constructor does all the signal work once and fills two
 * parallel vectors, frequency and level. The queries then only map frequencies to indexes and scan
 * the stored curve, so they cost little and may be called in any order. measureCabinet combines
 * them into one set of figures.
 */
#include "CabinetResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/math/MathConstants.h"

namespace cabinet_test
{
namespace
{
    constexpr double gridLowHz = 20.0, gridHighHz = 16000.0;
    using amp_dsp::math::pi;

    // Sums the taps against a rotating phasor, which gives the transform at any frequency rather
    // than only at FFT bins. The result is squared magnitude, so dB conversion uses 10 log10, not
    // 20.
    double powerAt (const std::vector<double>& ir, double frequency, double sampleRate)
    {
        // A rotating phasor: one complex multiply per tap instead of two trig calls.
        const auto step = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (auto v : ir)
        {
            sum += v * phasor;
            phasor *= step;
        }
        return std::norm (sum);
    }

    /** Mean power over f / 2^(1/12) .. f * 2^(1/12), sampled finely enough for a 2048-tap IR. */
    double smoothedPowerAt (const std::vector<double>& ir, double frequency, double sampleRate)
    {
        const auto low = frequency * std::pow (2.0, -1.0 / 12.0), high = frequency * std::pow (2.0, 1.0 / 12.0);
        // The step is the finer of an eighth of the band and a quarter of the IR's bin spacing.
        // For 2048 taps at 48 kHz and 1 kHz, the band is 115.6 Hz wide and the step 5.86 Hz,
        // giving 20 samples; at 100 Hz the eighth wins.
        const auto spacing = std::min ((high - low) / 8.0, sampleRate / (double) ir.size() / 4.0);
        const auto count = std::max (8, (int) std::ceil ((high - low) / spacing));
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += powerAt (ir, low * std::pow (high / low, (i + 0.5) / count), sampleRate);
        return sum / count;
    }
} // namespace

SmoothedResponse::SmoothedResponse (const std::vector<double>& ir, double sampleRate)
{
    // 20 Hz to 16 kHz is 9.64 octaves, or 231.45 steps, rounded up to 232; the extra one makes 233
    // points. The last lies near 16.26 kHz, so 16 kHz can still be interpolated.
    const auto points = (int) std::ceil (std::log2 (gridHighHz / gridLowHz) * pointsPerOctave) + 1;
    for (int i = 0; i < points; ++i)
    {
        hz.push_back (gridLowHz * std::pow (2.0, (double) i / pointsPerOctave));
        // The floor of 1e-30 limits silence to -300 dB and keeps log10 away from zero.
        db.push_back (10.0 * std::log10 (std::max (smoothedPowerAt (ir, hz.back(), sampleRate), 1.0e-30)));
    }
    // Taken after the whole curve is filled and before any value is shifted, since meanOver reads
    // the same vector.
    const auto reference = meanOver (250.0, 1000.0);
    for (auto& v : db)
        v -= reference;
}

int SmoothedResponse::indexOf (double frequency) const
{
    // Rounds to the nearest point: 1000 Hz gives 135.45, hence index 135, which is about 987 Hz.
    // Range limits can therefore move by half a step, and frequencies beyond the grid use its end
    // points.
    const auto i = (int) std::lround (std::log2 (frequency / gridLowHz) * pointsPerOctave);
    return std::clamp (i, 0, (int) hz.size() - 1);
}

double SmoothedResponse::at (double frequency) const
{
    const auto position = std::clamp (std::log2 (frequency / gridLowHz) * pointsPerOctave, 0.0, (double) hz.size() - 1.0);
    // Stopping at the last but one index keeps i + 1 valid; at the very end t becomes 1 and
    // selects the last point.
    const auto i = std::min ((int) position, (int) hz.size() - 2);
    const auto t = position - i;
    return db[(size_t) i] * (1.0 - t) + db[(size_t) i + 1] * t;
}

double SmoothedResponse::maxOver (double lowHz, double highHz, double* whereHz) const
{
    // Starting at the low end with a strict comparison means that equal maxima report the lowest
    // frequency.
    auto best = indexOf (lowHz);
    for (int i = best; i <= indexOf (highHz); ++i)
        if (db[(size_t) i] > db[(size_t) best])
            best = i;
    if (whereHz != nullptr)
        *whereHz = hz[(size_t) best];
    return db[(size_t) best];
}

double SmoothedResponse::meanOver (double lowHz, double highHz) const
{
    // Averages dB values, not power, with equal weight per octave. lowHz must not exceed highHz,
    // or count could stay 0.
    double sum = 0.0;
    int count = 0;
    for (int i = indexOf (lowHz); i <= indexOf (highHz); ++i, ++count)
        sum += db[(size_t) i];
    return sum / count;
}

double SmoothedResponse::octavesAtOrAbove (double levelDb, double aroundHz) const
{
    const auto centre = indexOf (aroundHz);
    if (db[(size_t) centre] < levelDb)
        return 0.0;
    auto low = centre, high = centre;
    while (low > 0 && db[(size_t) low - 1] >= levelDb)
        --low;
    while (high + 1 < (int) db.size() && db[(size_t) high + 1] >= levelDb)
        ++high;
    // Counts steps, not points: 13 points in the run give 12 / 24 = 0.5 octave, and a lone point
    // gives 0.
    return (high - low) / (double) pointsPerOctave;
}

double SmoothedResponse::narrowestPeakOctaves (double lowHz, double highHz) const
{
    double narrowest = 100.0;
    for (int i = std::max (1, indexOf (lowHz)); i <= indexOf (highHz) && i + 1 < (int) db.size(); ++i)
    {
        // Equal neighbours pass, so points on a flat top are still considered as peaks.
        if (db[(size_t) i] < db[(size_t) i - 1] || db[(size_t) i] < db[(size_t) i + 1])
            continue;
        const auto floor = db[(size_t) i] - 3.0;
        auto low = i, high = i;
        // Each walk ends at the 3 dB floor, at a point higher than the peak, or at the grid's end.
        // Only the first outcome on both sides counts below, so a bump on the flank of a larger
        // peak is dropped.
        while (low > 0 && db[(size_t) low] > floor && db[(size_t) low] <= db[(size_t) i])
            --low;
        while (high + 1 < (int) db.size() && db[(size_t) high] > floor && db[(size_t) high] <= db[(size_t) i])
            ++high;
        if (db[(size_t) low] <= floor && db[(size_t) high] <= floor)
            narrowest = std::min (narrowest, (high - low) / (double) pointsPerOctave);
    }
    return narrowest;
}

double SmoothedResponse::shallowestFallPerOctave (double lowHz, double highHz) const
{
    // Eight points make a third of an octave, so tripling a difference gives dB per octave: a 4 dB
    // rise reads as 12. A range shorter than that leaves 1e9.
    constexpr int third = pointsPerOctave / 3;
    double shallowest = 1.0e9;
    for (int i = indexOf (lowHz); i + third <= indexOf (highHz); ++i)
        shallowest = std::min (shallowest, 3.0 * (db[(size_t) (i + third)] - db[(size_t) i]));
    return shallowest;
}

double SmoothedResponse::rmsDifference (const SmoothedResponse& a, const SmoothedResponse& b, double lowHz, double highHz)
{
    double sum = 0.0;
    int count = 0;
    // Indexes from one response fit the other because the grid depends only on constants, not on
    // IR length or sample rate.
    for (int i = a.indexOf (lowHz); i <= a.indexOf (highHz); ++i, ++count)
        sum += std::pow (a.db[(size_t) i] - b.db[(size_t) i], 2.0);
    return std::sqrt (sum / count);
}

CabinetFigures measureCabinet (const SmoothedResponse& r)
{
    CabinetFigures f;
    f.at40 = r.at (40.0);
    f.at60 = r.at (60.0);
    f.fall40To80 = r.at (80.0) - f.at40;
    f.shallowestBelow70 = r.shallowestFallPerOctave (30.0, 70.0);
    f.lowBumpDb = r.maxOver (70.0, 160.0, &f.lowBumpHz);
    f.presenceDb = r.maxOver (2000.0, 5000.0, &f.presenceHz);
    // Needs presenceHz from the line before; a presence peak under +5 dB gives a width of 0.
    f.presenceOctaves = r.octavesAtOrAbove (5.0, f.presenceHz);
    f.narrowestPeakOctaves = r.narrowestPeakOctaves (150.0, 10000.0);
    f.at8k = r.at (8000.0);
    f.topBelowMaximum = r.maxOver (20.0, 16000.0) - f.at8k;
    f.lowMids = r.meanOver (120.0, 250.0);
    f.upperMids = r.meanOver (1000.0, 2000.0);
    f.brightness = r.meanOver (2000.0, 5000.0);
    f.air = r.meanOver (5000.0, 8000.0);
    return f;
}
} // namespace cabinet_test
