#pragma once

#include <cmath>

namespace amp_dsp::wdft
{
/** The Wright omega function w(x), the solution of w + ln w = x, in the fourth-order
    approximation of D'Angelo, Gabrielli and Turchet (DAFx 2019): a piecewise cubic
    (omega3) refined by one Newton step (omega4).

    ln and exp are the exact library functions: the fast polynomial forms would save a
    few nanoseconds per call, but the diode roots are a small share of the engine's cost
    and the exact forms keep omega accurate over the whole range the circuits reach. */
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
        return x - std::log (x);
    }

    template <typename T>
    static T omega4 (T x) noexcept
    {
        // Below the cubic's range omega3 is 0 and the Newton step reduces to exp (x) exactly;
        // most samples of a clean signal land here, so skip the division.
        if (x < (T) -3.341459552768620)
            return std::exp (x);

        const auto y = omega3 (x);
        return y - (y - std::exp (x - y)) / (y + (T) 1);
    }
};
} // namespace amp_dsp::wdft
