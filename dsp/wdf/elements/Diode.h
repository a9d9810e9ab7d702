#pragma once

#include <cmath>

#include "dsp/wdf/elements/Omega.h"
#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A single diode to ground as the root of a tree (Werner et al. 2015, eqn 10):
    b = a + 2 R Is - 2 Vt w(ln(R Is / Vt) + a / Vt + R Is / Vt). */
template <typename T, typename Next>
class DiodeT final : public BaseWDF<T>
{
public:
    /** Vt is the thermal voltage times the number of diodes in series. */
    DiodeT (Next& n, T saturationCurrent, T thermalVoltage)
        : next (n), Is (saturationCurrent), Vt (thermalVoltage)
    {
        next.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        R_Is = next.wdf.R * Is;
        R_Is_overVt = R_Is / Vt;
        logR_Is_overVt = std::log (R_Is_overVt);
        oneOverVt = (T) 1 / Vt;
    }

    inline void incident (T x) noexcept { this->wdf.a = x; }

    inline T reflected() noexcept
    {
        const auto a = this->wdf.a;
        this->wdf.b = a + (T) 2 * R_Is
                      - (T) 2 * Vt * Omega::omega4 (logR_Is_overVt + a * oneOverVt + R_Is_overVt);
        return this->wdf.b;
    }

private:
    Next& next;
    const T Is;
    const T Vt;
    T R_Is {}, R_Is_overVt {}, logR_Is_overVt {}, oneOverVt {};
};
} // namespace amp_dsp::wdft
