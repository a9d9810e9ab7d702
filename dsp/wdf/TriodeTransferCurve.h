#pragma once

#include <cmath>

#include "dsp/math/FastTanh.h"
#include "dsp/math/FastExpLog.h"

namespace amp_dsp::wdf
{
/** The static plate curve of a triode stage: inverting and asymmetric. Positive drive
    saturates smoothly at -P (tanh); negative drive approaches +N with a softer knee
    (exponent 2.2) and a slope reduced to 0.85. The rest offset makes a drive equal to
    the bias give exactly 0. */
struct TriodeTransferCurve
{
    double positiveLimit; // P
    double negativeLimit; // N
    double drive;
    double restOffset; // P tanh(drive * bias / P)

    static TriodeTransferCurve make (double headroom, double positiveSwing, double negativeSwing,
                                     double drive, double bias) noexcept
    {
        const auto p = headroom * positiveSwing;
        return { p, headroom * negativeSwing, drive, p * math::fastTanh (drive * bias / p) };
    }

    // Forced inline: it sits in the hot loop of both triode lanes, and as a call it costs a
    // visible share of the stage.
    VELMORA_FORCE_INLINE double operator() (double u) const noexcept
    {
        return (u >= 0.0 ? rising (u) : falling (u)) + restOffset;
    }

    /** Both lanes at once where they lie on the same side of 0, else lane by lane; each
        lane is bit for bit the scalar result. */
    math::Lanes2 operator() (math::Lanes2 u) const noexcept
    {
        if (u[0] >= 0.0 && u[1] >= 0.0)
            return rising (u) + restOffset;
        if (u[0] < 0.0 && u[1] < 0.0)
            return falling (u) + restOffset;
        return math::lanes2 ((*this) (u[0]), (*this) (u[1]));
    }

    bool operator== (const TriodeTransferCurve& other) const noexcept
    {
        return positiveLimit == other.positiveLimit && negativeLimit == other.negativeLimit && drive == other.drive
               && restOffset == other.restOffset;
    }

private:
    template <typename Sample>
    Sample rising (Sample u) const noexcept
    {
        return -positiveLimit * math::fastTanh (drive * u / positiveLimit);
    }

    template <typename Sample>
    Sample falling (Sample u) const noexcept
    {
        constexpr double knee = 2.2;
        const auto t = 0.85 * drive * (-u) / negativeLimit;
        // t / (1 + t^knee)^(1/knee) as e^(ln t - ln(1 + t^knee) / knee), with ln t taken once;
        // t = 0 gives ln t = -inf and so 0.
        const auto logT = math::fastLog (t);
        const auto tPowKnee = math::fastExp (knee * logT);
        return negativeLimit * math::fastExp (logT - math::fastLog (1.0 + tPowKnee) * (1.0 / knee));
    }
};
} // namespace amp_dsp::wdf
