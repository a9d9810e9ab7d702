#pragma once

#include <array>
#include <cmath>

#include "dsp/math/Estrin.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/GeometricHermitePieces.h"
#include "dsp/math/HermitePieces.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** The soft knee g(t) = t / (1 + t^k)^(1/k), k = 2.2, for t >= 0: slope 1 at 0, bending over
    to 1; and its antiderivative G(t), the integral of g from 0 to t, for antiderivative
    anti-aliasing. G has no closed form for this k, so it comes in four parts:
      t < 2^-16:    t^2 / 2, the series' first term (the next is below 1e-21);
      t < 1/4:      quintic Hermite pieces, eight to an octave (GeometricHermitePieces): G's
                    higher derivatives grow like t^(k - 4) towards 0, so the pieces' width
                    grows with t; their slope follows g to about 1e-10, with no exp or log;
      t >= 8:   t + C plus its series in t^-k (8 terms, t^-k <= 0.011);
      between:  quintic Hermite pieces of width 1/16 on G, g and g' (HermitePieces), whose
                slope, the curve the anti-aliasing in effect integrates, follows g to about
                1e-9 with continuous slope and curvature.
    The knots' G below 1/4 comes from the power series in t^k (13 terms, t^k <= 0.048), from
    1/4 on by 8-point Gauss-Legendre integration of g over each piece) and C are
    computed once at start-up. Sample is double or Lanes2, each lane exactly the scalar
    result. */
namespace soft_knee
{
constexpr double exponent = 2.2;

constexpr double seriesEnd = 0.25;
constexpr double tableEnd = 8.0;
constexpr int piecesPerUnit = 16;
constexpr int numPieces = (int) ((tableEnd - seriesEnd) * piecesPerUnit);
constexpr int smallSeriesTerms = 13;
constexpr int largeSeriesTerms = 8;

/** g and g' = (1 + t^k)^(-1 - 1/k) by the library, for building the tables. */
inline double knee (double t) { return t / std::pow (1.0 + std::pow (t, exponent), 1.0 / exponent); }
inline double kneeSlope (double t) { return std::pow (1.0 + std::pow (t, exponent), -1.0 - 1.0 / exponent); }

/** binomial (-1/k over j), the coefficients of (1 + x)^(-1/k). */
inline double binomial (int j)
{
    double b = 1.0;
    for (int i = 0; i < j; ++i)
        b *= (-1.0 / exponent - i) / (i + 1);
    return b;
}

struct Series
{
    std::array<double, smallSeriesTerms> small {}; // G = t^2 sum small[j] (t^k)^j
    std::array<double, largeSeriesTerms> large {}; // G = t + C + t sum large[j] (t^-k)^(j+1)

    Series()
    {
        for (int j = 0; j < smallSeriesTerms; ++j)
            small[(size_t) j] = binomial (j) / (j * exponent + 2.0);
        for (int j = 1; j <= largeSeriesTerms; ++j)
            large[(size_t) j - 1] = binomial (j) / (1.0 - j * exponent);
    }

    // Estrin's scheme: a sum waits on four short levels instead of a chain of twelve (the
    // triode curve means pass its points near 0 through here).
    template <typename Sample>
    Sample smallSum (Sample y) const noexcept
    {
        return estrin (y, small);
    }

    template <typename Sample>
    Sample largeSum (Sample x) const noexcept
    {
        return x * estrin (x, large);
    }
};

inline const Series series;

/** G at the knots from seriesEnd on, piece by piece. */
inline std::array<double, numPieces + 1> integratedKnots()
{
    constexpr double nodes[] = { -0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                                 0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363 };
    constexpr double weights[] = { 0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                                   0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763 };
    constexpr auto h = 1.0 / piecesPerUnit;
    std::array<double, numPieces + 1> values {};
    values[0] = seriesEnd * seriesEnd * series.smallSum (std::pow (seriesEnd, exponent));
    for (int i = 0; i < numPieces; ++i)
    {
        const auto start = seriesEnd + i * h;
        double area = 0.0;
        for (int k = 0; k < 8; ++k)
            area += weights[k] * knee (start + 0.5 * h * (1.0 + nodes[k]));
        values[(size_t) i + 1] = values[(size_t) i] + 0.5 * h * area;
    }
    return values;
}

struct Middle
{
    std::array<double, numPieces + 1> knotValues = integratedKnots();
    HermitePieces<numPieces> pieces { seriesEnd, piecesPerUnit, [this] (int i)
    {
        const auto t = seriesEnd + (double) i / piecesPerUnit;
        return HermiteKnot { knotValues[(size_t) i], knee (t), kneeSlope (t) };
    } };
    double largeConstant = knotValues.back() - tableEnd - tableEnd * series.largeSum (std::pow (tableEnd, -exponent));
};

inline const Middle middle;

struct NearZero
{
    GeometricHermitePieces<-16, 14, 3> pieces { [] (double t)
    { return HermiteKnot { t * t * series.smallSum (std::pow (t, exponent)), knee (t), kneeSlope (t) }; } };
    static_assert (decltype (pieces)::numPieces == 14 * 8 && -16 + 14 == -2, "the pieces end where the middle ones start, at 1/4");
};

inline const NearZero nearZero;

double antiderivative (double t) noexcept;
} // namespace soft_knee

/** G(t), t >= 0 (see soft_knee). */
template <typename Sample>
VELMORA_FORCE_INLINE Sample softKneeAntiderivative (Sample t) noexcept
{
    using namespace soft_knee;
    if (allLanes (t < seriesEnd))
    {
        const auto tableStart = decltype (nearZero.pieces)::rangeStart();
        if (allLanes (t >= tableStart))
            return nearZero.pieces (t);
        if (! anyLane (t >= tableStart))
            return 0.5 * t * t;
    }
    else if (! anyLane (t < tableEnd)) // (and NaN, which stays NaN)
        return t + middle.largeConstant + t * series.largeSum (fastExp (-exponent * fastLog (t)));
    else if (allLanes (t >= seriesEnd) && allLanes (t < tableEnd))
        return middle.pieces (t);
    // Lanes in different parts; a double never gets here.
    return eachLane (&soft_knee::antiderivative, t);
}

inline double soft_knee::antiderivative (double t) noexcept { return softKneeAntiderivative (t); }
} // namespace amp_dsp::math
