#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/Estrin.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** A function's value, slope and curvature at one point. */
struct HermiteKnot
{
    double value, slope, curvature;
};

/** The quintic in s = (t - knot) / h, s in [0, 1], that matches value, slope and curvature at
    both ends of a piece of width h. */
inline std::array<double, 6> hermiteCoefficients (HermiteKnot left, HermiteKnot right, double h) noexcept
{
    // In s: value, slope h f' and curvature h^2 f'' at s = 0 and 1.
    const auto a = right.value - left.value - h * left.slope - 0.5 * h * h * left.curvature;
    const auto b = h * right.slope - h * left.slope - h * h * left.curvature;
    const auto c = h * h * right.curvature - h * h * left.curvature;
    return { left.value, h * left.slope, 0.5 * h * h * left.curvature,
             10.0 * a - 4.0 * b + 0.5 * c, -15.0 * a + 7.0 * b - c, 6.0 * a - 3.0 * b + 0.5 * c };
}

/** Piece `index` of a coefficient table at s; Index is an integer (or integral double) per lane. */
template <typename Table, typename Index, typename Sample>
inline Sample hermitePiece (const Table& coefficients, Index index, Sample s) noexcept
{
    // Estrin's scheme: three short products side by side instead of five in a row, as
    // the point often waits on a feedback loop (the power stage's limiter).
    return estrin<6> (s, [&] (size_t k)
                      { return gatherEach (index, [&] (size_t i) { return coefficients[i][k]; }); });
}

/** A smooth function on [start, start + numPieces / piecesPerUnit) as quintic Hermite pieces
    between equally spaced knots, each matching the function's value, slope and curvature at
    both its ends: the result is continuous to the curvature, and within a piece of width h
    its error is about h^6 / 46080 times the function's sixth derivative (its slope's about
    h^5 / 1000 times it). Built once (off the audio thread); evaluating one point is a table
    read and a degree-5 polynomial. Sample is double or Lanes2, each lane exactly the scalar
    result; the caller keeps the points inside the range. */
template <int numPieces>
class HermitePieces
{
public:
    /** knotAt (i) gives the knot at start + i / piecesPerUnit, i = 0..numPieces. */
    template <typename KnotAt>
    HermitePieces (double rangeStart, int piecesPerUnit, const KnotAt& knotAt)
        : start (rangeStart), scale ((double) piecesPerUnit)
    {
        const auto h = 1.0 / piecesPerUnit;
        auto left = knotAt (0);
        for (int i = 0; i < numPieces; ++i)
        {
            const auto right = knotAt (i + 1);
            coefficients[(size_t) i] = hermiteCoefficients (left, right, h);
            left = right;
        }
    }

    template <typename Sample>
    Sample operator() (Sample t) const noexcept
    {
        return atDistanceFromStart (t - start);
    }

    /** The point given as its distance from the range's start: for a range that starts at 0,
        the same bits as operator() one subtraction sooner. */
    template <typename Sample>
    Sample atDistanceFromStart (Sample distance) const noexcept
    {
        const auto scaled = distance * scale;
        const auto index = pieceIndex (scaled);
        const auto s = scaled - wholeOf (index);
        return hermitePiece (coefficients, index, s);
    }

private:
    // Points lie at or after the start and below numPieces: truncation is the floor, and a
    // signed conversion (one instruction, where an unsigned one branches) gives the same.
    using IndexPair = std::int32_t VELMORA_VECTOR_BYTES (8);
    static std::int64_t pieceIndex (double scaled) noexcept { return (std::int64_t) scaled; }
    static IndexPair pieceIndex (Lanes2 scaled) noexcept { return __builtin_convertvector (scaled, IndexPair); }
    static double wholeOf (std::int64_t index) noexcept { return (double) index; }
    static Lanes2 wholeOf (IndexPair index) noexcept { return __builtin_convertvector (index, Lanes2); }

    double start;
    double scale;
    std::array<std::array<double, 6>, (size_t) numPieces> coefficients {};
};
} // namespace amp_dsp::math
