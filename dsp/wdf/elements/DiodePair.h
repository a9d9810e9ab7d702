#pragma once

#include "dsp/wdf/elements/DiodeRoot.h"
#include "dsp/math/WrightOmega.h"

namespace amp_dsp::wdft
{
/** Two antiparallel diodes as the root of a tree, in the most accurate form of
    Werner et al. 2015 (eqn 39), which corrects for the reverse diode with a second
    omega evaluation:
    b = a - 2 Vt l [w(ln(R Is / Vt) + l a / Vt) - w(ln(R Is / Vt) - l a / Vt)], l = sign(a). */
template <typename T, typename Next>
class DiodePairT final : public DiodeRoot<T, Next>
{
public:
    DiodePairT (Next& n, T saturationCurrent, T thermalVoltage)
        : DiodeRoot<T, Next> (n, saturationCurrent, thermalVoltage)
    {
        this->calcImpedance();
    }

    // Forced inline: the power stage's loop body runs two of these, one per channel, and
    // as calls they would split the body the two channels' chains interleave in.
    VELMORA_FORCE_INLINE T reflected() noexcept
    {
        const auto a = this->wdf.a;
        const auto lambda = (T) ((a > (T) 0) - (a < (T) 0));
        const auto lambdaAOverVt = lambda * a * this->oneOverVt;
        this->wdf.b = a - (T) 2 * this->Vt * lambda
                              * (math::WrightOmega::omega4 (this->logR_Is_overVt + lambdaAOverVt)
                                 - math::WrightOmega::omega4 (this->logR_Is_overVt - lambdaAOverVt));
        return this->wdf.b;
    }

    /** reflected() of two diode pairs (of double waves) at once, their incident waves in two
        lanes; see DiodeRoot::storePairWaves. Each gives exactly the bits of its own reflected(). */
    VELMORA_FORCE_INLINE static math::Lanes2 reflectPair (DiodePairT& first, DiodePairT& second, math::Lanes2 a) noexcept
    {
        const auto sign = [] (double x) { return (double) ((x > 0.0) - (x < 0.0)); };
        const auto lambda = math::lanes2 (sign (a[0]), sign (a[1]));
        const auto lambdaAOverVt = lambda * a * math::lanes2 (first.oneOverVt, second.oneOverVt);
        const auto logRIsOverVt = math::lanes2 (first.logR_Is_overVt, second.logR_Is_overVt);
        const auto b = a - 2.0 * math::lanes2 (first.Vt, second.Vt) * lambda
                               * (math::WrightOmega::omega4 (logRIsOverVt + lambdaAOverVt)
                                  - math::WrightOmega::omega4 (logRIsOverVt - lambdaAOverVt));
        return DiodeRoot<T, Next>::storePairWaves (first, second, a, b);
    }
};
} // namespace amp_dsp::wdft
