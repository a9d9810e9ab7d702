#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dsp/math/CompilerAttributes.h"

namespace amp_dsp::math
{
/** Two doubles processed side by side (the two channels of a stereo pair, or two stages of
    one channel), as a compiler vector: every arithmetic operation acts on both lanes at
    once and rounds each lane exactly as the same scalar operation would, so a run in two
    lanes gives the bits of two single runs. SSE2, which every x86-64 has, carries it in
    one register; other targets get their own equivalent from the compiler.

    Everything below comes for one lane (double, bool, std::uint64_t) and for two (Lanes2,
    a lane mask, LaneBits2), so that one templated body serves both. */
using Lanes2 = double VELMORA_VECTOR_BYTES (16);
using LaneBits2 = std::uint64_t VELMORA_VECTOR_BYTES (16);

inline Lanes2 lanes2 (double both) noexcept { return Lanes2 { both, both }; }
inline Lanes2 lanes2 (double first, double second) noexcept { return Lanes2 { first, second }; }

/** The value in every lane of a Sample (double or Lanes2). */
template <typename Sample>
inline Sample broadcast (double x) noexcept
{
    if constexpr (std::is_same_v<Sample, double>)
        return x;
    else
        return lanes2 (x);
}

/** The sample type of numLanes lanes: double for one, Lanes2 for two. */
template <size_t numLanes>
using SampleOf = std::conditional_t<numLanes == 1, double, Lanes2>;

/** valueOf (lane) of each of numLanes lanes, as one sample. */
template <size_t numLanes, typename ValueOf>
VELMORA_FORCE_INLINE SampleOf<numLanes> fromEachLane (const ValueOf& valueOf) noexcept
{
    static_assert (numLanes == 1 || numLanes == 2);
    if constexpr (numLanes == 1)
        return valueOf (size_t { 0 });
    else
        return lanes2 (valueOf (size_t { 0 }), valueOf (size_t { 1 }));
}

/** Lane i of x (a double has lane 0 only). */
inline double lane (double x, size_t) noexcept { return x; }
inline double lane (Lanes2 x, size_t i) noexcept { return x[i]; }

// Bit casts.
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

inline LaneBits2 bitsOf (Lanes2 x) noexcept { return (LaneBits2) x; }
inline Lanes2 fromBits (LaneBits2 bits) noexcept { return (Lanes2) bits; }

constexpr std::uint64_t signBit = 0x8000000000000000ull;

inline Lanes2 abs (Lanes2 x) noexcept { return fromBits (bitsOf (x) & ~signBit); }

// Conditions over the lanes of a comparison: a branch taken when all lanes agree keeps
// the lanes together, and eachLane runs the scalar form lane by lane otherwise.
inline bool anyLane (bool condition) noexcept { return condition; }
inline bool allLanes (bool condition) noexcept { return condition; }

template <typename Mask>
inline bool anyLane (Mask condition) noexcept
{
    return condition[0] || condition[1];
}

template <typename Mask>
inline bool allLanes (Mask condition) noexcept
{
    return condition[0] && condition[1];
}

/** Both conditions, lane by lane. */
inline bool bothTrue (bool x, bool y) noexcept { return x && y; }
template <typename Mask>
inline Mask bothTrue (Mask x, Mask y) noexcept
{
    return x & y;
}

inline double eachLane (double (*f) (double), double x) noexcept { return f (x); }
inline Lanes2 eachLane (double (*f) (double), Lanes2 x) noexcept { return lanes2 (f (x[0]), f (x[1])); }

/** ifTrue (x) where condition holds, ifFalse (x) where not: both lanes through one form
    where their conditions agree, else each lane through its own scalar form. The forms
    give each lane the scalar result, so either way the bits are the same. */
template <typename IfTrue, typename IfFalse>
inline double byCondition (bool condition, double x, const IfTrue& ifTrue, const IfFalse& ifFalse) noexcept
{
    return condition ? ifTrue (x) : ifFalse (x);
}
template <typename Mask, typename IfTrue, typename IfFalse>
inline Lanes2 byCondition (Mask condition, Lanes2 x, const IfTrue& ifTrue, const IfFalse& ifFalse) noexcept
{
    if (allLanes (condition))
        return ifTrue (x);
    if (! anyLane (condition))
        return ifFalse (x);
    return lanes2 (condition[0] ? ifTrue (x[0]) : ifFalse (x[0]), condition[1] ? ifTrue (x[1]) : ifFalse (x[1]));
}

/** ifTrue where condition holds, ifFalse where not, lane by lane. */
inline double select (bool condition, double ifTrue, double ifFalse) noexcept { return condition ? ifTrue : ifFalse; }
template <typename Mask>
inline Lanes2 select (Mask condition, Lanes2 ifTrue, Lanes2 ifFalse) noexcept
{
    return condition ? ifTrue : ifFalse;
}
template <typename Mask>
inline Lanes2 select (Mask condition, double ifTrue, double ifFalse) noexcept
{
    return condition ? lanes2 (ifTrue) : lanes2 (ifFalse);
}

// std::min, std::max, std::clamp and std::isfinite, and the same comparisons lane by lane
// (a bound given as a double holds for both lanes).
inline double min (double a, double b) noexcept { return std::min (a, b); }
inline double max (double a, double b) noexcept { return std::max (a, b); }
inline double clamp (double x, double low, double high) noexcept { return std::clamp (x, low, high); }
inline double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }

inline Lanes2 min (Lanes2 a, double b) noexcept { return lanes2 (b) < a ? lanes2 (b) : a; }
inline Lanes2 max (Lanes2 a, double b) noexcept { return a < lanes2 (b) ? lanes2 (b) : a; }
inline Lanes2 clamp (Lanes2 x, double low, double high) noexcept
{
    return x < lanes2 (low) ? lanes2 (low) : (lanes2 (high) < x ? lanes2 (high) : x);
}
inline Lanes2 finiteOrZero (Lanes2 x) noexcept
{
    return abs (x) <= lanes2 (1.7976931348623157e308) ? x : lanes2 (0.0);
}

/** -1, 0 or +1 as x is negative, zero or positive (0 for NaN). */
inline double signOf (double x) noexcept { return (double) ((x > 0.0) - (x < 0.0)); }
inline Lanes2 signOf (Lanes2 x) noexcept
{
    // Masks of +1 and of 1 subtracted, lane by lane in the register: +1 - 0, 0 - 1 or 0 - 0.
    const auto one = bitsOf (lanes2 (1.0));
    return fromBits ((LaneBits2) (x > 0.0) & one) - fromBits ((LaneBits2) (x < 0.0) & one);
}

/** |magnitude| with the sign of sign. */
inline double copysign (double magnitude, double sign) noexcept { return std::copysign (magnitude, sign); }
inline Lanes2 copysign (Lanes2 magnitude, Lanes2 sign) noexcept
{
    return fromBits ((bitsOf (magnitude) & ~signBit) | (bitsOf (sign) & signBit));
}

namespace lanes_detail
{
template <typename Value>
struct TwoOf;
template <>
struct TwoOf<double>
{
    using type = Lanes2;
};
template <>
struct TwoOf<std::uint64_t>
{
    using type = LaneBits2;
};
} // namespace lanes_detail

/** valueAt (index) for one lane (an integer index), or valueAt of each lane's index in two
    lanes (an index vector): table reads, each lane its own. */
template <typename Index, typename ValueAt>
VELMORA_FORCE_INLINE auto gatherEach (Index index, const ValueAt& valueAt) noexcept
{
    if constexpr (std::is_integral_v<Index>)
        return valueAt ((size_t) index);
    else
    {
        using Two = typename lanes_detail::TwoOf<std::decay_t<decltype (valueAt (size_t {}))>>::type;
        return Two { valueAt ((size_t) index[0]), valueAt ((size_t) index[1]) };
    }
}

/** table[index], one lane or each of two. */
template <typename Table, typename Index>
VELMORA_FORCE_INLINE auto gather (const Table& table, Index index) noexcept
{
    return gatherEach (index, [&table] (size_t i) { return table[i]; });
}

/** f of every value of a run, in place, two values at a time through f's two-lane form (each
    lane is the scalar result bit for bit), so that independent values share each
    instruction; an odd last value takes the scalar form. */
template <typename F>
void applyTwoAtATime (double* values, std::size_t length, F&& f) noexcept
{
    std::size_t n = 0;
    for (; n + 1 < length; n += 2)
    {
        const auto both = f (lanes2 (values[n], values[n + 1]));
        values[n] = both[0];
        values[n + 1] = both[1];
    }
    if (n < length)
        values[n] = f (values[n]);
}
} // namespace amp_dsp::math
