#pragma once

#include <cmath>

#include "dsp/math/FastTanh.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/Lanes2.h"

namespace amp_dsp::math
{
/** First-order antiderivative anti-aliasing of a memoryless curve f (Parker, Zavalishin and
    Le Bihan, DAFx 2016; Bilbao, Esqueda, Parker and Valimaki, IEEE SPL 2017): in place of
    f(u[n]), the mean of f over the line from u[n-1] to u[n], (F(u[n]) - F(u[n-1])) /
    (u[n] - u[n-1]) for an antiderivative F. Most of the curve's harmonics above the rate's
    Nyquist frequency are gone before they can fold back. The price is half a sample of
    delay and a gentle low-pass (in the linear region the mean of two successive inputs:
    -0.12 dB at 10 kHz at 4x, -0.5 dB at 2x).

    When successive inputs lie close, the quotient is ill-conditioned (F's rounding over a
    tiny step); below closeStep the mean is taken as f at the segment's centre, whose error
    there (step^2 / 24 times f'') lies far below the quotient's rounding at that step.

    Sample is double or wdft::Lanes2, each lane exactly the scalar result. */
namespace antiderivative_mean_detail
{
constexpr double closeStep = 1.0e-5;

inline bool anyLane (bool condition) noexcept { return condition; }

template <typename Mask>
inline bool anyLane (Mask condition) noexcept
{
    return condition[0] || condition[1];
}
} // namespace antiderivative_mean_detail

/** ln cosh x, the antiderivative of tanh, as |x| + ln(1 + e^(-2|x|)) - ln 2: never overflows,
    and its absolute error stays at the rounding of |x|. */
template <typename Sample>
inline Sample logCosh (Sample x) noexcept
{
    using std::abs;
    using math::abs;
    const auto magnitude = abs (x);
    return magnitude + fastLog (1.0 + fastExp (-2.0 * magnitude)) - 0.69314718055994530942;
}

/** The mean of tanh over each step of its input, sample by sample; it keeps the previous
    input and its antiderivative. */
template <typename Sample>
struct TanhStepMean
{
    Sample previousInput {};
    Sample previousLogCosh = logCosh (Sample {});

    void reset() noexcept
    {
        previousInput = Sample {};
        previousLogCosh = logCosh (previousInput);
    }

    Sample next (Sample input) noexcept
    {
        using std::abs;
        using math::abs;
        const auto step = input - previousInput;
        const auto antiderivative = logCosh (input);
        auto mean = (antiderivative - previousLogCosh) / step;
        const auto close = abs (step) < antiderivative_mean_detail::closeStep;
        if (antiderivative_mean_detail::anyLane (close))
            mean = close ? fastTanh (0.5 * (input + previousInput)) : mean;
        previousInput = input;
        previousLogCosh = antiderivative;
        return mean;
    }
};
} // namespace amp_dsp::math
