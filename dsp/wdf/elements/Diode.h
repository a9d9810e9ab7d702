#pragma once

#include "dsp/wdf/elements/DiodeRoot.h"
#include "dsp/math/WrightOmega.h"

namespace amp_dsp::wdft
{
/** A single diode to ground as the root of a tree (Werner et al. 2015, eqn 10):
    b = a + 2 R Is - 2 Vt w(ln(R Is / Vt) + a / Vt + R Is / Vt). */
template <typename T, typename Next>
class DiodeT final : public DiodeRoot<T, Next>
{
public:
    DiodeT (Next& n, T saturationCurrent, T thermalVoltage) : DiodeRoot<T, Next> (n, saturationCurrent, thermalVoltage)
    {
        this->calcImpedance();
    }

    inline T reflected() noexcept
    {
        const auto a = this->wdf.a;
        this->wdf.b = a + (T) 2 * this->R_Is
                      - (T) 2 * this->Vt * math::WrightOmega::omega4 (this->logR_Is_overVt + a * this->oneOverVt + this->R_Is_overVt);
        return this->wdf.b;
    }

    /** reflected() of two diodes (of double waves) at once, their incident waves in two
        lanes; see DiodeRoot::storePairWaves. Each gives exactly the bits of its own reflected(). */
    VELMORA_FORCE_INLINE static math::Lanes2 reflectPair (DiodeT& first, DiodeT& second, math::Lanes2 a) noexcept
    {
        const auto rIs = math::lanes2 (first.R_Is, second.R_Is);
        const auto vt = math::lanes2 (first.Vt, second.Vt);
        const auto omegaArgument = math::lanes2 (first.logR_Is_overVt, second.logR_Is_overVt)
                                   + a * math::lanes2 (first.oneOverVt, second.oneOverVt)
                                   + math::lanes2 (first.R_Is_overVt, second.R_Is_overVt);
        const auto b = a + 2.0 * rIs - 2.0 * vt * math::WrightOmega::omega4 (omegaArgument);
        return DiodeRoot<T, Next>::storePairWaves (first, second, a, b);
    }
};
} // namespace amp_dsp::wdft
