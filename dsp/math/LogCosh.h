#pragma once

#include <cmath>

#include "dsp/math/FastExpLog.h"
#include "dsp/math/HermitePieces.h"
#include "dsp/math/MathConstants.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** ln cosh x, the antiderivative of tanh, as |x| - ln 2 + L(|x|), L(a) = ln(1 + e^(-2a)):
    never overflows, and its error stays at the rounding of |x|. L comes from quintic Hermite
    pieces of width 1/16 below |x| = 8 (one table read and a polynomial, where exp and ln
    would cost a feedback loop that runs it twice the time), and from its series in e^(-2a)
    above. Sample is double or Lanes2, each lane exactly the scalar result. */
namespace log_cosh
{
constexpr double tableEnd = 8.0;
constexpr int piecesPerUnit = 16;
using math::ln2;

inline const HermitePieces<(int) tableEnd * piecesPerUnit> softPart { 0.0, piecesPerUnit, [] (int i)
{
    const auto e = std::exp (-2.0 * i / piecesPerUnit);
    return HermiteKnot { std::log1p (e), -2.0 * e / (1.0 + e), 4.0 * e / ((1.0 + e) * (1.0 + e)) };
} };

double of (double x) noexcept;
} // namespace log_cosh

template <typename Sample>
VELMORA_FORCE_INLINE Sample logCosh (Sample x) noexcept
{
    using std::abs;
    using math::abs;
    const auto magnitude = abs (x);
    if (allLanes (magnitude < log_cosh::tableEnd))
        return magnitude - log_cosh::ln2 + log_cosh::softPart.atDistanceFromStart (magnitude); // its range starts at 0
    if (! anyLane (magnitude < log_cosh::tableEnd))
    {
        // e^(-2a) < 1.2e-7: ln(1 + e) to e^3 / 3 leaves less than 1e-28.
        const auto e = fastExp (-2.0 * magnitude);
        return magnitude - log_cosh::ln2 + e * (1.0 - e * (0.5 - e * (1.0 / 3.0)));
    }
    return eachLane (&log_cosh::of, x);
}

inline double log_cosh::of (double x) noexcept { return logCosh (x); }
} // namespace amp_dsp::math
