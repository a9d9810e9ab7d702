#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace amp_dsp::math
{
/** The constants the circuits' maths share, each rounded once to double. */
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi; // doubling is exact: the rounded 2 pi
constexpr double ln2 = 0.69314718055994530942;

namespace constants_detail
{
constexpr int factorialTableSize = 22;

/** 1 / n!: n! as its odd part (exact in 64 bits up to 21!) times a power of two, so that it
    is rounded once to double (the scaling is exact), then its reciprocal rounded once, as the
    literals 1.0 / 6.0, 1.0 / 120.0, ... are. */
constexpr std::array<double, factorialTableSize> inverseFactorialsUpTo21()
{
    std::array<double, factorialTableSize> values {};
    std::uint64_t oddPart = 1;
    double powerOfTwo = 1.0;
    for (int n = 0; n < factorialTableSize; ++n)
    {
        for (auto factor = (std::uint64_t) (n > 1 ? n : 1); factor > 1;)
        {
            if (factor % 2 == 0)
            {
                powerOfTwo *= 2.0;
                factor /= 2;
            }
            else
            {
                oddPart *= factor;
                factor = 1;
            }
        }
        values[(size_t) n] = 1.0 / ((double) oddPart * powerOfTwo);
    }
    return values;
}
} // namespace constants_detail

/** inverseFactorials[n] = 1 / n!, n = 0..21, for the Taylor series of sin and sinh. */
constexpr std::array<double, constants_detail::factorialTableSize> inverseFactorials =
    constants_detail::inverseFactorialsUpTo21();

static_assert (inverseFactorials[3] == 1.0 / 6.0 && inverseFactorials[21] == 1.0 / 51090942171709440000.0,
               "each entry is the reciprocal of the exact factorial, rounded once");
} // namespace amp_dsp::math
