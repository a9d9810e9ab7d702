#pragma once

#include <cmath>

#include "dsp/math/AntiderivativeMean.h"
#include "dsp/math/FastExpLog.h"
#include "dsp/math/FastTanh.h"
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
struct TriodeTransferCurve
{
    double positiveLimit; // P
    double negativeLimit; // N
    double drive;
    double restOffset; // P tanh(drive * bias / P)
    double risingAntiderivativeScale = 0.0;  // -P^2 / drive
    double fallingAntiderivativeScale = 0.0; // -N^2 / (0.85 drive)
    // The branches' inputs as products, so that no sample waits on a division for them.
    double risingInputScale = 0.0;  // drive / P
    double fallingInputScale = 0.0; // 0.85 drive / N

    static TriodeTransferCurve make (double headroom, double positiveSwing, double negativeSwing,
                                     double drive, double bias) noexcept
    {
        const auto p = headroom * positiveSwing;
        const auto n = headroom * negativeSwing;
        const auto risingScale = drive / p;
        return { p, n, drive, p * math::fastTanh (risingScale * bias), -p * p / drive, -n * n / (fallingSlope * drive),
                 risingScale, fallingSlope * drive / n };
    }

    // Forced inline: it sits in the hot loop of both triode lanes, and as a call it costs a
    // visible share of the stage.
    VELMORA_FORCE_INLINE double operator() (double u) const noexcept
    {
        return (u >= 0.0 ? rising (u) : falling (u)) + restOffset;
    }

    /** Both lanes at once where they lie on the same side of 0, else lane by lane; each
        lane is bit for bit the scalar result. */
    math::Lanes2 operator() (math::Lanes2 u) const noexcept { return shape (u) + restOffset; }

    /** The curve less its rest offset. */
    template <typename Sample>
    Sample shape (Sample u) const noexcept
    {
        return bySide (u, [this] (auto x) { return this->rising (x); }, [this] (auto x) { return this->falling (x); });
    }

    /** The integral of shape from 0 to u. */
    template <typename Sample>
    Sample antiderivative (Sample u) const noexcept
    {
        return bySide (
            u, [this] (auto x) { return risingAntiderivativeScale * math::logCosh (risingInputScale * x); },
            [this] (auto x) { return fallingAntiderivativeScale * math::softKneeAntiderivative (fallingKneeInput (x)); });
    }

    /** The curve's mean over the step from the state's drive to u; moves the state on to u. */
    template <typename Sample>
    Sample meanOverStep (math::StepMeanState<Sample>& state, Sample u) const noexcept
    {
        return math::nextStepMean (state, u, antiderivative (u), [this] (auto x) { return this->shape (x); }) + restOffset;
    }

    /** meanOverStep of two successive drives u[0] and u[1]. */
    math::Lanes2 meanOverTwoSteps (math::StepMeanState<double>& state, math::Lanes2 u) const noexcept
    {
        return math::nextTwoStepMeans (
                   state, u, [this] (auto x) { return this->antiderivative (x); }, [this] (auto x) { return this->shape (x); })
               + restOffset;
    }

    bool operator== (const TriodeTransferCurve& other) const noexcept
    {
        return positiveLimit == other.positiveLimit && negativeLimit == other.negativeLimit && drive == other.drive
               && restOffset == other.restOffset;
    }

private:
    static constexpr double fallingSlope = 0.85;

    /** risingPart on the rising branch (u >= 0), fallingPart on the falling one. */
    template <typename Sample, typename Rising, typename Falling>
    static Sample bySide (Sample u, const Rising& risingPart, const Falling& fallingPart) noexcept
    {
        return math::byCondition (u >= 0.0, u, risingPart, fallingPart);
    }

    template <typename Sample>
    Sample rising (Sample u) const noexcept
    {
        return -positiveLimit * math::fastTanh (risingInputScale * u);
    }

    /** The soft knee's input t for a drive u below 0. */
    template <typename Sample>
    Sample fallingKneeInput (Sample u) const noexcept
    {
        return fallingInputScale * (-u);
    }

    template <typename Sample>
    Sample falling (Sample u) const noexcept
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
