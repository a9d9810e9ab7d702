#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/Lanes.h"
#include "dsp/math/MathConstants.h"

namespace amp_dsp::math
{
/** exp and ln to within a couple of units in the last place of double, inline and
    branch-free on the signal path, for the circuits' per-sample nonlinearities (diodes,
    omega, tanh, the triode's soft knee). The library calls cost a function call each and
    guard against cases the circuits never reach; arguments outside the ordinary range
    (|x| >= 708 for exp; zero, negative, subnormal, infinite or NaN for ln) are handed to
    the library, so every result the library would give is kept.

    Neither form trades accuracy for speed: the engine's output stays within rounding
    noise of the library forms. */
namespace fast_math_detail
{
constexpr int expTableSize = 64;

/** 2^(j/64), j = 0..63, each rounded to double. */
struct ExpTable
{
    ExpTable() noexcept
    {
        for (int j = 0; j < expTableSize; ++j)
            values[(size_t) j] = std::exp2 ((double) j / expTableSize);
    }
    std::array<double, expTableSize> values {};
};

inline const ExpTable expTable;

// ln 2 split so that an integer of up to 21 bits times the high part is exact (fdlibm's split).
constexpr double ln2High = 6.93147180369123816490e-01;
constexpr double ln2Low = 1.90821492927058770002e-10;

constexpr double expShifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
constexpr double scaleToTable = (double) expTableSize / ln2;

/** The steps of exp shared by the scalar and the two-lane form (so both round alike):
    x * 64 / ln2 rounded into the low bits of `shifted`, and the remainder r. */
template <typename Sample>
inline Sample expRemainder (Sample x, Sample& shifted) noexcept
{
    shifted = x * scaleToTable + expShifter;
    const auto kd = shifted - expShifter;
    return (x - kd * (ln2High / expTableSize)) - kd * (ln2Low / expTableSize);
}

/** e^r's Taylor polynomial to r^5. Estrin's pairs, but joined so that 1 + r takes the small
    rest last (not estrin's left-to-right sum): that last sum carries the result's one
    rounding, which the exp's error bound counts on. */
template <typename Sample>
inline Sample expPolynomial (Sample r) noexcept
{
    const auto& c = inverseFactorials;
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    return (1.0 + r) + (r2 * (c[2] + r * c[3]) + r4 * (c[4] + r * c[5]));
}

/** ln x splits x into 2^k z, z in [logOffset, 2 logOffset) (about [sqrt(1/2), sqrt(2)), so
    that ln z never cancels against k ln2), and z into one of 128 intervals of equal bit
    width, each with a centre c: ln x = k ln2 + ln c + ln(1 + r), r = (z - c) / c. z - c is
    exact, so r carries one rounding, and |r| <= 2^-8. The two intervals touching 1 take
    c = 1, so that near x = 1 the result keeps its relative precision. No division: the
    table holds 1 / c and ln c. */
constexpr int logTableBits = 7;
constexpr int logTableSize = 1 << logTableBits;
constexpr int logIntervalShift = 52 - logTableBits;
constexpr std::uint64_t logOffsetBits = 0x3FE6A00000000000ull; // 0.70703125: its low 45 bits are 0
constexpr std::uint64_t exponentField = 0xFFF0000000000000ull;

struct LogTable
{
    LogTable() noexcept
    {
        for (int i = 0; i < logTableSize; ++i)
        {
            const auto low = fromBits (logOffsetBits + ((std::uint64_t) i << logIntervalShift));
            const auto high = fromBits (logOffsetBits + ((std::uint64_t) (i + 1) << logIntervalShift));
            const auto centre = low == 1.0 || high == 1.0 ? 1.0 : low + 0.5 * (high - low); // exact
            centres[(size_t) i] = centre;
            inverseCentres[(size_t) i] = 1.0 / centre;
            logCentres[(size_t) i] = std::log (centre);
        }
    }
    std::array<double, logTableSize> centres {}, inverseCentres {}, logCentres {};
};

inline const LogTable logTable;

/** ln(1 + r) for |r| <= 2^-8 by its series to r^9 (truncation error below 2e-23), plus
    k ln2 and ln c. Its pairs of terms each carry their own power of r from r^2 on, so the
    sum of the rest waits on no product of r^2 with a whole polynomial. */
template <typename Sample>
inline Sample logFromTable (Sample r, Sample k, Sample logCentre) noexcept
{
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto r8 = r4 * r4;
    const auto c23 = -0.5 + r * (1.0 / 3.0);
    const auto c45 = -0.25 + r * 0.2;
    const auto c67 = -1.0 / 6.0 + r * (1.0 / 7.0);
    const auto c89 = -0.125 + r * (1.0 / 9.0);
    const auto rest = r2 * c23 + r4 * (c45 + r2 * c67) + r8 * c89;
    const auto high = k * ln2High + logCentre;
    return high + (r + (rest + k * ln2Low));
}

constexpr double smallestNormal = 2.2250738585072014e-308;
constexpr double largestFinite = 1.7976931348623157e308;

/** e^x: x = (64 n + j) ln2 / 64 + r with |r| <= ln2 / 128, so e^x = 2^n 2^(j/64) e^r; the
    table gives 2^(j/64), a degree-5 Taylor polynomial e^r (its truncation error is below
    4e-17), and 2^n goes straight into the exponent bits. For an argument the caller keeps
    inside the ordinary range (|x| < 708) or NaN (which gives NaN). */
template <typename Sample>
VELMORA_FORCE_INLINE Sample expInRange (Sample x) noexcept
{
    Sample shifted;
    const auto p = expPolynomial (expRemainder (x, shifted));
    const auto k = bitsOf (shifted) - bitsOf (expShifter);
    // k - j is 64 n; shifted by 46 it is n in the exponent field.
    const auto j = k & (std::uint64_t) (expTableSize - 1);
    const auto tableBits = gatherEach (j, [] (size_t i) { return bitsOf (expTable.values[i]); });
    return fromBits (tableBits + ((k - j) << 46)) * p;
}

inline double expOfOneLane (double x) noexcept
{
    if (! (std::abs (x) < 708.0))
        return std::exp (x);
    return expInRange (x);
}

/** e^x; a lane outside the ordinary range sends every lane through the scalar form. */
template <typename Sample>
VELMORA_FORCE_INLINE Sample expOf (Sample x) noexcept
{
    using std::abs;
    using math::abs;
    if (! allLanes (abs (x) < 708.0))
        return eachLane (&expOfOneLane, x);
    return expInRange (x);
}

inline double logFromTableOfOneLane (double x) noexcept;

/** The binary exponent k of x = 2^k z, from its bits less logOffsetBits, as a double. */
inline double wholeExponent (std::uint64_t shifted) noexcept { return (double) ((std::int64_t) shifted >> 52); }
inline Lanes2 wholeExponent (LaneBits2 shifted) noexcept
{
    return lanes2 (wholeExponent (shifted[0]), wholeExponent (shifted[1]));
}

/** ln x from the table's intervals (see LogTable); a lane outside the ordinary range sends
    every lane through the scalar form, which gives it to the library. */
template <typename Sample>
VELMORA_FORCE_INLINE Sample logOf (Sample x) noexcept
{
    if (! allLanes (bothTrue (x >= smallestNormal, x <= largestFinite)))
        return eachLane (&logFromTableOfOneLane, x);

    const auto bits = bitsOf (x);
    const auto shifted = bits - logOffsetBits;
    const auto i = (shifted >> logIntervalShift) & (std::uint64_t) (logTableSize - 1);
    const auto exponent = wholeExponent (shifted);
    const auto z = fromBits (bits - (shifted & exponentField));
    const auto centre = gather (logTable.centres, i);
    const auto inverse = gather (logTable.inverseCentres, i);
    const auto logCentre = gather (logTable.logCentres, i);
    return logFromTable ((z - centre) * inverse, exponent, logCentre);
}

inline double logFromTableOfOneLane (double x) noexcept
{
    if (! (x >= smallestNormal && x <= largestFinite))
        return std::log (x);
    return logOf (x);
}
} // namespace fast_math_detail

/** fastExp for an argument the caller keeps inside the ordinary range (|x| < 708) or
    NaN (which gives NaN): the same result without the range check. */
inline double fastExpInRange (double x) noexcept { return fast_math_detail::expInRange (x); }
inline Lanes2 fastExpInRange (Lanes2 x) noexcept { return fast_math_detail::expInRange (x); }

inline double fastExp (double x) noexcept { return fast_math_detail::expOf (x); }
inline Lanes2 fastExp (Lanes2 x) noexcept { return fast_math_detail::expOf (x); }

inline double fastLog (double x) noexcept { return fast_math_detail::logOf (x); }
inline Lanes2 fastLog (Lanes2 x) noexcept { return fast_math_detail::logOf (x); }

/** x^y for x > 0 as e^(y ln x). */
inline double fastPow (double x, double y) noexcept { return fastExp (y * fastLog (x)); }
inline Lanes2 fastPow (Lanes2 x, double y) noexcept { return fastExp (y * fastLog (x)); }
} // namespace amp_dsp::math
