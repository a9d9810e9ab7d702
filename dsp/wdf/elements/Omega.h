#pragma once

#include "dsp/wdf/elements/FastExpLog.h"

namespace amp_dsp::wdft
{
/** The Wright omega function w(x), the solution of w + ln w = x, in the fourth-order
    approximation of D'Angelo, Gabrielli and Turchet (DAFx 2019): a piecewise cubic
    (omega3) refined by one Newton step (omega4).

    ln and exp are the element layer's inline forms (fastLog, fastExp): they take the true
    binary exponent of their argument and a polynomial for the rest, like the fast forms
    of the paper, but with enough terms to stay within a few units in the last place, so
    omega keeps the accuracy of the library forms over the whole range the circuits reach
    while the diode roots, which run every sample, avoid the library's call overhead. */
struct Omega
{
    template <typename T>
    static T omega3 (T x) noexcept
    {
        constexpr T x1 = (T) -3.341459552768620;
        constexpr T x2 = (T) 8.0;
        constexpr T a = (T) -1.314293149877800e-3;
        constexpr T b = (T) 4.775931364975583e-2;
        constexpr T c = (T) 3.631952663804445e-1;
        constexpr T d = (T) 6.313183464296682e-1;

        if (x < x1)
            return (T) 0;
        if (x < x2)
            return ((a * x + b) * x + c) * x + d;
        return x - fastLog (x);
    }

    template <typename T>
    static T omega4 (T x) noexcept
    {
        // Below the cubic's range omega3 is 0 and the Newton step reduces to exp (x) exactly;
        // most samples of a clean signal land here, so skip the division.
        if (x < (T) -3.341459552768620)
            return fastExp (x);

        const auto y = omega3 (x);
        return y - (y - fastExp (x - y)) / (y + (T) 1);
    }
};
} // namespace amp_dsp::wdft
