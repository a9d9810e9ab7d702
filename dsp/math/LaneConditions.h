#pragma once

#include "dsp/math/Lanes2.h"

namespace amp_dsp::math
{
/** Conditions over the lanes of a comparison, so that one body serves double (a bool) and
    Lanes2 (a lane mask): a branch taken when all lanes agree keeps the lanes together, and
    eachLane runs the scalar form lane by lane otherwise. */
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

inline double eachLane (double (*f) (double), double x) noexcept { return f (x); }
inline Lanes2 eachLane (double (*f) (double), Lanes2 x) noexcept { return lanes2 (f (x[0]), f (x[1])); }
} // namespace amp_dsp::math
