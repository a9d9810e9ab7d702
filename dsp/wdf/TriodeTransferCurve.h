#pragma once

#include <cmath>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "dsp/math/AntiderivativeMean.h"
#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/FastTanh.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/SoftKnee.h"

namespace amp_dsp::wdf
{
/** The static plate curve of a triode stage: inverting and asymmetric. Positive drive
    saturates smoothly at -P (tanh); negative drive approaches +N with a softer knee
    (exponent 2.2) and a slope reduced to 0.85. The rest offset makes a drive equal to
    the bias give exactly 0.

    Driven hard, the curve's knees and the jump in slope where its branches meet (1 against
    0.85) fold harmonics back below the rate's Nyquist frequency; meanOverStep gives the
    curve's mean over each step of its drive instead (first-order antiderivative
    anti-aliasing, see AntiderivativeMean.h), from the curve's antiderivative: ln cosh on
    the rising branch, the soft knee's (SoftKnee.h) on the falling one. */
template <typename Sample = double>
struct TriodeTransferCurve
{
    // Sample double for one stage's curve, two lanes for two curves side by side (each lane
    // its own stage's values and headroom); each lane gives exactly the scalar curve's bits.
    Sample positiveLimit {}; // P
    Sample negativeLimit {}; // N
    Sample drive {};
    Sample restOffset {}; // P tanh(drive * bias / P)
    Sample risingAntiderivativeScale {};  // -P^2 / drive
    Sample fallingAntiderivativeScale {}; // -N^2 / (0.85 drive)
    // The branches' inputs as products, so that no sample waits on a division for them.
    Sample risingInputScale {};  // drive / P
    Sample fallingInputScale {}; // 0.85 drive / N

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.positiveLimit, s.negativeLimit, s.drive, s.restOffset, s.risingAntiderivativeScale,
                         s.fallingAntiderivativeScale, s.risingInputScale, s.fallingInputScale);
    }

    static TriodeTransferCurve make (Sample headroom, Sample positiveSwing, Sample negativeSwing, Sample drive,
                                     Sample bias) noexcept
    {
        const auto p = headroom * positiveSwing;
        const auto n = headroom * negativeSwing;
        const auto risingScale = drive / p;
        return { p, n, drive, p * math::fastTanh (risingScale * bias), -p * p / drive, -n * n / (fallingSlope * drive),
                 risingScale, fallingSlope * drive / n };
    }

    VELMORA_FORCE_INLINE Sample operator() (Sample u) const noexcept { return shape (u) + restOffset; }

    /** The curve less its rest offset. */
    VELMORA_FORCE_INLINE Sample shape (Sample u) const noexcept
    {
        return bySide (
            u, [] (const auto& curve, auto x) VELMORA_FORCE_INLINE_LAMBDA { return curve.rising (x); },
            [] (const auto& curve, auto x) VELMORA_FORCE_INLINE_LAMBDA { return curve.falling (x); });
    }

    /** The integral of shape from 0 to u. */
    VELMORA_FORCE_INLINE Sample antiderivative (Sample u) const noexcept
    {
        return bySide (
            u,
            [] (const auto& curve, auto x) VELMORA_FORCE_INLINE_LAMBDA
            { return curve.risingAntiderivativeScale * math::logCosh (curve.risingInputScale * x); },
            [] (const auto& curve, auto x) VELMORA_FORCE_INLINE_LAMBDA
            { return curve.fallingAntiderivativeScale * math::softKneeAntiderivative (curve.fallingKneeInput (x)); });
    }

    /** The curve's mean over the step from the state's drive to u; moves the state on to u. */
    VELMORA_FORCE_INLINE Sample meanOverStep (math::StepMeanState<Sample>& state, Sample u) const noexcept
    {
        return math::nextStepMean (state, u, antiderivative (u), [this] (auto x) { return this->shape (x); }) + restOffset;
    }

private:
    static constexpr double fallingSlope = 0.85;

    /** rising (curve, u) on the rising branch (u >= 0), falling (curve, u) on the falling
        one: both lanes through one form where they lie on the same side, else both forms
        in both lanes and each lane's own taken. */
    template <typename Rising, typename Falling>
    VELMORA_FORCE_INLINE Sample bySide (Sample u, const Rising& rising, const Falling& falling) const noexcept
    {
        const auto up = u >= 0.0;
        if constexpr (std::is_same_v<Sample, double>)
            return up ? rising (*this, u) : falling (*this, u);
        else
        {
            if (math::allLanes (up))
                return rising (*this, u);
            if (! math::anyLane (up))
                return falling (*this, u);
            // Each form takes, in the lane whose result it drops, the other lane's drive: both
            // lanes then lie in one piece of the form (no lane-by-lane fallback inside it).
            const auto swapped = math::lanes2 (u[1], u[0]);
            return math::select (up, rising (*this, math::select (up, u, swapped)),
                                 falling (*this, math::select (up, swapped, u)));
        }
    }

    VELMORA_FORCE_INLINE Sample rising (Sample u) const noexcept { return -positiveLimit * math::fastTanh (risingInputScale * u); }

    /** The soft knee's input t for a drive u below 0. */
    VELMORA_FORCE_INLINE Sample fallingKneeInput (Sample u) const noexcept { return fallingInputScale * (-u); }

    VELMORA_FORCE_INLINE Sample falling (Sample u) const noexcept
    {
        constexpr double knee = math::soft_knee::exponent;
        const auto t = fallingKneeInput (u);
        // t / (1 + t^knee)^(1/knee) as e^(ln t - ln(1 + t^knee) / knee), with ln t taken once;
        // t = 0 gives ln t = -inf and so 0.
        const auto logT = math::fastLog (t);
        const auto tPowKnee = math::fastExp (knee * logT);
        return negativeLimit * math::fastExp (logT - math::fastLog (1.0 + tPowKnee) * (1.0 / knee));
    }
};
} // namespace amp_dsp::wdf
