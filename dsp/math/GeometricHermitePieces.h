#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/math/FastExpLog.h"
#include "dsp/math/HermitePieces.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** A smooth function on [2^lowestExponent, 2^(lowestExponent + numOctaves)) as quintic
    Hermite pieces (see HermitePieces) whose width grows with t: each octave holds
    2^pieceBits pieces of equal width. Where a function's higher derivatives grow like a
    negative power of t towards 0 (t^a for a non-integer a), equal pieces cannot reach 0, but
    these keep their relative error the same in every octave. A point's piece is the top bits
    of its double (exponent and the first pieceBits bits of the mantissa), and its place in
    the piece the remaining bits times a power of two: no division, no rounding until the
    polynomial. Sample is double or Lanes2, each lane exactly the scalar result; the caller
    keeps the points inside the range. */
template <int lowestExponent, int numOctaves, int pieceBits>
class GeometricHermitePieces
{
public:
    static constexpr int numPieces = numOctaves << pieceBits;

    static double rangeStart() noexcept { return knot (0); }
    static double rangeEnd() noexcept { return knot (numPieces); }

    /** knotAt (t) gives the knot at t. */
    template <typename KnotAt>
    explicit GeometricHermitePieces (const KnotAt& knotAt)
    {
        auto left = knotAt (knot (0));
        for (int i = 0; i < numPieces; ++i)
        {
            const auto right = knotAt (knot (i + 1));
            coefficients[(size_t) i] = hermiteCoefficients (left, right, knot (i + 1) - knot (i));
            left = right;
        }
    }

    template <typename Sample>
    Sample operator() (Sample t) const noexcept
    {
        const auto bits = bitsOf (t);
        const auto index = (bits >> placeBits) - firstPieceBits;
        const auto pieceStart = fromBits (bits & ~placeMask);
        // 2^(pieceBits - e) for t in [2^e, 2^(e+1)): one over the piece's width.
        const auto inverseWidth = fromBits ((inverseWidthBias - (bits >> 52)) << 52);
        return hermitePiece (coefficients, index, (t - pieceStart) * inverseWidth);
    }

private:
    static constexpr int placeBits = 52 - pieceBits;
    static constexpr std::uint64_t placeMask = (std::uint64_t { 1 } << placeBits) - 1;
    static constexpr std::uint64_t firstPieceBits = (std::uint64_t) (1023 + lowestExponent) << pieceBits;
    static constexpr std::uint64_t inverseWidthBias = 2046 + pieceBits;

    static double knot (int i) noexcept { return fromBits ((firstPieceBits + (std::uint64_t) i) << placeBits); }

    std::array<std::array<double, 6>, (size_t) numPieces> coefficients {};
};
} // namespace amp_dsp::math
