#pragma once

#include <cmath>

#include "dsp/math/FastExpLog.h"

namespace amp_dsp::math
{
/** tanh from one exp: (1 - e^(-2|x|)) / (1 + e^(-2|x|)), with the sign restored.
    Its absolute error stays at the rounding level of double (about 1e-16), which is all a
    signal path needs, at a fraction of the cost of the library's tanh (which goes through
    expm1 to keep full relative precision near 0). The exp is the inline
    one of dsp/math/FastExpLog.h, accurate to a few units in the last place. */
namespace fast_math_detail
{
/** -2|x| held at or above -700, inside fastExp's ordinary range, so the exp needs no
    range check: below -700 e^y is under 1e-304, and 1 - t and 1 + t round to 1
    either way, so the tanh is the same. A NaN passes through (the comparison is false). */
constexpr double tanhExpFloor = -700.0;
template <typename Sample>
VELMORA_FORCE_INLINE Sample tanhOf (Sample x) noexcept
{
    using std::abs;
    using math::abs;
    const auto t = fastExpInRange (max (-2.0 * abs (x), tanhExpFloor));
    return copysign ((1.0 - t) / (1.0 + t), x);
}
} // namespace fast_math_detail

inline double fastTanh (double x) noexcept { return fast_math_detail::tanhOf (x); }
inline Lanes2 fastTanh (Lanes2 x) noexcept { return fast_math_detail::tanhOf (x); }
} // namespace amp_dsp::math
