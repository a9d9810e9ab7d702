#pragma once

#include "dsp/wdf/elements/DiodeRoot.h"
#include "dsp/wdf/elements/Omega.h"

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
                      - (T) 2 * this->Vt * Omega::omega4 (this->logR_Is_overVt + a * this->oneOverVt + this->R_Is_overVt);
        return this->wdf.b;
    }
};
} // namespace amp_dsp::wdft
