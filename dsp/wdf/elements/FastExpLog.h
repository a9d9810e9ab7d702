#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/wdf/elements/Lanes2.h"

namespace amp_dsp::wdft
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
inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline double fromBits (std::uint64_t bits) noexcept
{
    double x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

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
constexpr double scaleToTable = (double) expTableSize / 0.69314718055994530942;

/** The steps of exp shared by the scalar and the two-lane form (so both round alike):
    x * 64 / ln2 rounded into the low bits of `shifted`, and the remainder r. */
template <typename Sample>
inline Sample expRemainder (Sample x, Sample& shifted) noexcept
{
    shifted = x * scaleToTable + expShifter;
    const auto kd = shifted - expShifter;
    return (x - kd * (ln2High / expTableSize)) - kd * (ln2Low / expTableSize);
}

template <typename Sample>
inline Sample expPolynomial (Sample r) noexcept
{
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    return (1.0 + r) + (r2 * (0.5 + r * (1.0 / 6.0)) + r4 * ((1.0 / 24.0) + r * (1.0 / 120.0)));
}

/** ln of the mantissa m in [sqrt(1/2), sqrt(2)) plus e ln2, e the binary exponent:
    2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172, by its odd series to s^19 (truncation
    error below 3e-17 relative). */
template <typename Sample>
inline Sample logFromParts (Sample m, Sample e) noexcept
{
    const auto s = (m - 1.0) / (m + 1.0);
    const auto s2 = s * s;
    const auto s4 = s2 * s2;
    const auto s8 = s4 * s4;
    // 2 atanh(s) = s (2 + 2/3 s^2 + 2/5 s^4 + ... + 2/19 s^18)
    const auto c01 = 2.0 + s2 * (2.0 / 3.0);
    const auto c23 = 2.0 / 5.0 + s2 * (2.0 / 7.0);
    const auto c45 = 2.0 / 9.0 + s2 * (2.0 / 11.0);
    const auto c67 = 2.0 / 13.0 + s2 * (2.0 / 15.0);
    const auto c89 = 2.0 / 17.0 + s2 * (2.0 / 19.0);
    const auto series = (c01 + s4 * c23) + s8 * ((c45 + s4 * c67) + s8 * c89);
    return e * ln2High + (s * series + e * ln2Low);
}

constexpr double smallestNormal = 2.2250738585072014e-308;
constexpr double largestFinite = 1.7976931348623157e308;
constexpr std::uint64_t mantissaMask = 0x000FFFFFFFFFFFFFull;
constexpr std::uint64_t exponentOfOne = 0x3FF0000000000000ull;
constexpr std::uint64_t sqrt2Mantissa = 0x0006A09E667F3BCDull; // mantissa bits of sqrt(2)
} // namespace fast_math_detail

/** e^x: x = (64 n + j) ln2 / 64 + r with |r| <= ln2 / 128, so e^x = 2^n 2^(j/64) e^r; the
    table gives 2^(j/64), a degree-5 Taylor polynomial e^r (its truncation error is below
    4e-17), and 2^n goes straight into the exponent bits. */
inline double fastExp (double x) noexcept
{
    using namespace fast_math_detail;
    if (! (std::abs (x) < 708.0))
        return std::exp (x);

    double shifted;
    const auto p = expPolynomial (expRemainder (x, shifted));
    const auto k = bitsOf (shifted) - bitsOf (expShifter);
    // k - j is 64 n; shifted by 46 it is n in the exponent field.
    const auto j = k & (expTableSize - 1);
    const auto scale = fromBits (bitsOf (expTable.values[j]) + ((k - j) << 46));
    return scale * p;
}

/** fastExp of both lanes, with exactly the scalar form's operations; a lane outside the
    ordinary range sends the pair through the scalar form. */
inline Lanes2 fastExp (Lanes2 x) noexcept
{
    using namespace fast_math_detail;
    const auto inRange = abs (x) < 708.0;
    if (! (inRange[0] && inRange[1]))
        return lanes2 (fastExp (x[0]), fastExp (x[1]));

    Lanes2 shifted;
    const auto p = expPolynomial (expRemainder (x, shifted));
    const auto k = wdft::bitsOf (shifted) - wdft::bitsOf (lanes2 (expShifter));
    const auto j = k & (std::uint64_t) (expTableSize - 1);
    const LaneBits2 tableBits { bitsOf (expTable.values[j[0]]), bitsOf (expTable.values[j[1]]) };
    const auto scale = wdft::fromBits (tableBits + ((k - j) << 46));
    return scale * p;
}

/** ln x: the true binary exponent e and the mantissa m in [sqrt(1/2), sqrt(2)) give
    ln x = e ln2 + ln m. */
inline double fastLog (double x) noexcept
{
    using namespace fast_math_detail;
    if (! (x >= smallestNormal && x <= largestFinite))
        return std::log (x);

    const auto bits = bitsOf (x);
    const auto mantissaBits = bits & mantissaMask;
    // Mantissas at or above sqrt(2) are halved and the exponent raised by one.
    const auto high = (std::uint64_t) (mantissaBits >= sqrt2Mantissa);
    const auto m = fromBits (mantissaBits | (exponentOfOne - (high << 52)));
    const auto e = (double) ((std::int64_t) ((bits >> 52) + high) - 1023);
    return logFromParts (m, e);
}

/** fastLog of both lanes, with exactly the scalar form's operations; a lane outside the
    ordinary range sends the pair through the scalar form. */
inline Lanes2 fastLog (Lanes2 x) noexcept
{
    using namespace fast_math_detail;
    const auto inRange = (x >= smallestNormal) & (x <= largestFinite);
    if (! (inRange[0] && inRange[1]))
        return lanes2 (fastLog (x[0]), fastLog (x[1]));

    const auto bits = wdft::bitsOf (x);
    const auto mantissaBits = bits & mantissaMask;
    const auto high = (LaneBits2) (mantissaBits >= sqrt2Mantissa) & (std::uint64_t) 1;
    const auto m = wdft::fromBits (mantissaBits | (exponentOfOne - (high << 52)));
    const auto exponent = (bits >> 52) + high;
    const auto e = lanes2 ((double) ((std::int64_t) exponent[0] - 1023), (double) ((std::int64_t) exponent[1] - 1023));

    return logFromParts (m, e);
}

/** x^y for x > 0 as e^(y ln x). */
inline double fastPow (double x, double y) noexcept
{
    return fastExp (y * fastLog (x));
}
} // namespace amp_dsp::wdft
