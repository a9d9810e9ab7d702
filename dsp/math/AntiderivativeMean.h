#pragma once

#include <cmath>
#include <tuple>

#include "dsp/math/FastTanh.h"
#include "dsp/math/Lanes.h"
#include "dsp/math/LogCosh.h"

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

    Sample is double or Lanes2, each lane exactly the scalar result. */
namespace antiderivative_mean_detail
{
constexpr double closeStep = 1.0e-5;
} // namespace antiderivative_mean_detail

/** Where a curve's mean over each step of its input stands: the previous input and the
    curve's antiderivative there. */
template <typename Sample>
struct StepMeanState
{
    Sample previousInput {};
    Sample previousAntiderivative {};

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.previousInput, s.previousAntiderivative);
    }
};

/** The mean of curve over the step from state.previousInput to input, given the
    antiderivative there; moves the state on to input. */
template <typename Sample, typename Curve>
VELMORA_FORCE_INLINE Sample nextStepMean (StepMeanState<Sample>& state, Sample input, Sample antiderivative, const Curve& curve) noexcept
{
    using std::abs;
    using math::abs;
    const auto step = input - state.previousInput;
    // The reciprocal is taken while the antiderivative is still being computed, so that only
    // a product waits for it.
    const auto inverseStep = 1.0 / step;
    auto mean = (antiderivative - state.previousAntiderivative) * inverseStep;
    const auto close = abs (step) < antiderivative_mean_detail::closeStep;
    if (anyLane (close))
        mean = close ? curve (0.5 * (input + state.previousInput)) : mean;
    state = { input, antiderivative };
    return mean;
}

/** The mean of tanh over each step of its input, sample by sample. */
template <typename Sample>
struct TanhStepMean
{
    StepMeanState<Sample> state { Sample {}, logCosh (Sample {}) };

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.state);
    }

    void reset() noexcept { state = { Sample {}, logCosh (Sample {}) }; }

    Sample next (Sample input) noexcept
    {
        return nextStepMean (state, input, logCosh (input), [] (auto x) { return fastTanh (x); });
    }
};
} // namespace amp_dsp::math
