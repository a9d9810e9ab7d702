#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/math/CompilerAttributes.h"

namespace amp_dsp::math
{
/** Two doubles processed side by side (the two channels of a stereo pair), as a compiler
    vector: every arithmetic operation acts on both lanes at once and rounds each lane
    exactly as the same scalar operation would, so a pair run gives the bits of two single
    runs. SSE2, which every x86-64 has, carries it in one register; other targets get
    their own equivalent from the compiler. */
using Lanes2 = double VELMORA_VECTOR_BYTES (16);
using LaneBits2 = std::uint64_t VELMORA_VECTOR_BYTES (16);

inline Lanes2 lanes2 (double both) noexcept { return Lanes2 { both, both }; }
inline Lanes2 lanes2 (double first, double second) noexcept { return Lanes2 { first, second }; }

inline LaneBits2 bitsOf (Lanes2 x) noexcept { return (LaneBits2) x; }
inline Lanes2 fromBits (LaneBits2 bits) noexcept { return (Lanes2) bits; }

constexpr std::uint64_t signBit = 0x8000000000000000ull;

inline Lanes2 abs (Lanes2 x) noexcept { return fromBits (bitsOf (x) & ~signBit); }

/** -1, 0 or +1 as x is negative, zero or positive (0 for NaN): the scalar form and each lane. */
inline double signOf (double x) noexcept { return (double) ((x > 0.0) - (x < 0.0)); }
inline Lanes2 signOf (Lanes2 x) noexcept
{
    // Masks of +1 and of 1 subtracted, lane by lane in the register: +1 - 0, 0 - 1 or 0 - 0.
    const auto one = bitsOf (lanes2 (1.0));
    return fromBits ((LaneBits2) (x > 0.0) & one) - fromBits ((LaneBits2) (x < 0.0) & one);
}

/** |magnitude| with the sign of sign, lane by lane. */
inline Lanes2 copysign (Lanes2 magnitude, Lanes2 sign) noexcept
{
    return fromBits ((bitsOf (magnitude) & ~signBit) | (bitsOf (sign) & signBit));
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
