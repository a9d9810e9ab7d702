#pragma once

#include "dsp/math/Estrin.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/MathConstants.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** The Wright omega function w(x), the solution of w + ln w = x, in the fourth-order
    approximation of D'Angelo, Gabrielli and Turchet (DAFx 2019): a piecewise cubic
    (omega3) refined by one Newton step (omega4).

    ln and exp are the inline forms of FastExpLog.h (fastLog, fastExp): they take the true
    binary exponent of their argument and a polynomial for the rest, like the fast forms
    of the paper, but with enough terms to stay within a few units in the last place, so
    omega keeps the accuracy of the library forms over the whole range the circuits reach
    while the diode roots, which run every sample, avoid the library's call overhead. */
struct WrightOmega
{
    /** e^x for the range below the cubic, where omega4 is e^x and its own error against
        w(x) = e^x - e^2x + ... is the relative e^x (3.5 % at the cubic's end, 1e-9 at -20).
        The grid diodes' feedback loop waits on this exp every sample, so it takes a shorter
        chain than fastExp: a 256-entry table of 2^(j/256), so that |r| <= ln2 / 512, one
        rounded ln2 / 256 for the remainder (|kd| < 2^18 here, so that costs under 1e-13
        relative, 3e-15 above x = -20 where the grids work), and a cubic for e^r
        (truncation below r^4 / 24 < 1.5e-13 relative). The result stays within 3e-13
        relative of e^x, nine orders of magnitude inside omega4's own error there. Arguments outside |x| < 708 go to fastExp. */
    template <typename T>
    VELMORA_FORCE_INLINE static T expBelowCubic (T x) noexcept
    {
        using namespace fast_math_detail;
        const auto shifted = x * shortScaleToTable + expShifter;
        const auto kd = shifted - expShifter;
        const auto r = x - kd * (ln2 / shortTableSize);
        const auto p = estrin<4> (r, [] (size_t k) { return inverseFactorials[k]; });
        const auto k = bitsOf (shifted) - bitsOf (expShifter);
        const auto j = k & (std::uint64_t) (shortTableSize - 1);
        // k - j is 256 n; shifted by 44 it is n in the exponent field.
        return fromBits (gather (shortExpTable.bits, j) + ((k - j) << 44)) * p;
    }

    static constexpr int shortTableSize = 256;
    static constexpr double shortScaleToTable = (double) shortTableSize / ln2;

    /** 2^(j/256), j = 0..255, each rounded to double, as bits. */
    struct ShortExpTable
    {
        ShortExpTable() noexcept
        {
            for (int j = 0; j < shortTableSize; ++j)
                bits[(size_t) j] = bitsOf (std::exp2 ((double) j / shortTableSize));
        }
        std::array<std::uint64_t, shortTableSize> bits {};
    };
    static inline const ShortExpTable shortExpTable {};


    /** The cubic's range: below it omega3 is 0, above it x - ln x. */
    static constexpr double cubicLow = -3.341459552768620;
    static constexpr double cubicHigh = 8.0;

    /** The cubic piece, shared by the scalar and two-lane forms so both round alike. */
    template <typename T>
    static T cubic (T x) noexcept
    {
        constexpr double a = -1.314293149877800e-3;
        constexpr double b = 4.775931364975583e-2;
        constexpr double c = 3.631952663804445e-1;
        constexpr double d = 6.313183464296682e-1;
        return ((a * x + b) * x + c) * x + d;
    }

    /** One Newton step from y towards w(x). */
    template <typename T>
    static T newtonStep (T x, T y) noexcept
    {
        // The reciprocal waits only for y, so it is taken while exp is computed: the step
        // lies on the diode roots' feedback loops. The correction is small, so its extra
        // rounding stays far below y's last place.
        const auto inverseSlope = 1.0 / (y + 1.0);
        return y - (y - fastExp (x - y)) * inverseSlope;
    }

    template <typename T>
    static T omega3 (T x) noexcept
    {
        if (x < (T) cubicLow)
            return (T) 0;
        if (x < (T) cubicHigh)
            return cubic (x);
        return x - fastLog (x);
    }

    // The grid diodes' roots take the branch below the cubic on nearly every sample: that
    // test and exp are forced inline into their loops (the constants stay in registers),
    // the rest is a call.
    VELMORA_FORCE_INLINE static double omega4 (double x) noexcept
    {
        // Below the cubic's range omega3 is 0 and the Newton step reduces to exp (x) exactly;
        // most samples of a clean signal land here, so skip the division.
        if (x < cubicLow && x > -708.0)
            return expBelowCubic (x);
        return omega4Otherwise (x);
    }

    /** omega4 of both lanes. When both lie below the cubic's range, or both inside it, the
        lanes share the scalar form's operations; otherwise each lane takes the scalar form. */
    VELMORA_FORCE_INLINE static Lanes2 omega4 (Lanes2 x) noexcept
    {
        const auto below = (x < cubicLow) & (x > -708.0);
        if (allLanes (below))
            return expBelowCubic (x);
        return omega4Otherwise (x);
    }

private:
    [[gnu::noinline]] static double omega4Otherwise (double x) noexcept
    {
        if (x < cubicLow)
            return fastExp (x);
        return newtonStep (x, omega3 (x));
    }

    [[gnu::noinline]] static Lanes2 omega4Otherwise (Lanes2 x) noexcept
    {
        const auto inCubic = (x >= cubicLow) & (x < cubicHigh);
        if (! (inCubic[0] && inCubic[1]))
            return lanes2 (omega4 (x[0]), omega4 (x[1]));
        return newtonStep (x, cubic (x));
    }
};
} // namespace amp_dsp::math
