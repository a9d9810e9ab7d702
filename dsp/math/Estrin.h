#pragma once

#include <array>
#include <cstddef>

#include "dsp/math/CompilerAttributes.h"

namespace amp_dsp::math
{
namespace estrin_detail
{
constexpr size_t largestPowerOfTwoBelow (size_t n)
{
    size_t p = 1;
    while (p * 2 < n)
        p *= 2;
    return p;
}

constexpr size_t log2Of (size_t powerOfTwo)
{
    size_t level = 0;
    while (((size_t) 1 << level) < powerOfTwo)
        ++level;
    return level;
}

/** x^(2^level). */
template <size_t level, typename Sample>
VELMORA_FORCE_INLINE Sample powerOf (Sample x) noexcept
{
    if constexpr (level == 0)
        return x;
    else
    {
        const auto half = powerOf<level - 1> (x);
        return half * half;
    }
}

/** The terms first .. first + count - 1, less the factor x^first: the lower half (up to the
    largest power of two below count) plus x to that power times the upper half. */
template <size_t first, size_t count, typename Sample, typename CoefficientAt>
VELMORA_FORCE_INLINE auto part (Sample x, const CoefficientAt& c) noexcept
{
    if constexpr (count == 1)
        return c (first);
    else if constexpr (count == 2)
        return c (first) + c (first + 1) * x;
    else
    {
        constexpr auto half = largestPowerOfTwoBelow (count);
        return part<first, half> (x, c) + powerOf<log2Of (half)> (x) * part<first + half, count - half> (x, c);
    }
}
} // namespace estrin_detail

/** c(0) + c(1) x + ... + c(N - 1) x^(N - 1) in Estrin's scheme: pairs of terms c(k) + c(k + 1) x,
    then pairs of pairs joined by x^2, then by x^4, and so on, the upper part of each join the
    shorter. The products of a level run side by side, so the sum waits on about log2 N short
    levels instead of a chain of N - 1 (the curves it serves mostly sit on feedback loops).
    The grouping is fixed, so every caller rounds alike, and a Sample of two lanes gives the
    scalar bits in each. c(k) gives a double, or a Sample of per-lane coefficients. */
template <size_t N, typename Sample, typename CoefficientAt>
VELMORA_FORCE_INLINE Sample estrin (Sample x, const CoefficientAt& c) noexcept
{
    static_assert (N >= 2, "a polynomial of degree 1 or more");
    return estrin_detail::part<0, N> (x, c);
}

/** estrin of a coefficient table. */
template <typename Sample, size_t N>
VELMORA_FORCE_INLINE Sample estrin (Sample x, const std::array<double, N>& coefficients) noexcept
{
    return estrin<N> (x, [&coefficients] (size_t k) { return coefficients[k]; });
}
} // namespace amp_dsp::math
