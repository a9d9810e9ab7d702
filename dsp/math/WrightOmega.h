#pragma once

#include "dsp/math/FastExpLog.h"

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

    template <typename T>
    static T omega4 (T x) noexcept
    {
        // Below the cubic's range omega3 is 0 and the Newton step reduces to exp (x) exactly;
        // most samples of a clean signal land here, so skip the division.
        if (x < (T) cubicLow)
            return fastExp (x);
        return newtonStep (x, omega3 (x));
    }

    /** omega4 of both lanes. When both lie below the cubic's range, or both inside it, the
        lanes share the scalar form's operations; otherwise each lane takes the scalar form. */
    static Lanes2 omega4 (Lanes2 x) noexcept
    {
        const auto below = x < cubicLow;
        if (below[0] && below[1])
            return fastExp (x);

        const auto inCubic = (x >= cubicLow) & (x < cubicHigh);
        if (! (inCubic[0] && inCubic[1]))
            return lanes2 (omega4 (x[0]), omega4 (x[1]));
        return newtonStep (x, cubic (x));
    }
};
} // namespace amp_dsp::math
