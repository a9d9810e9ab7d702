#pragma once

#include <cmath>

#include "dsp/wdf/elements/Omega.h"
#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** Two antiparallel diodes as the root of a tree, in the most accurate form of
    Werner et al. 2015 (eqn 39), which corrects for the reverse diode with a second
    omega evaluation:
    b = a - 2 Vt l [w(ln(R Is / Vt) + l a / Vt) - w(ln(R Is / Vt) - l a / Vt)], l = sign(a). */
template <typename T, typename Next>
class DiodePairT final : public BaseWDF<T>
{
public:
    /** Vt is the thermal voltage times the number of diodes in series in each branch. */
    DiodePairT (Next& n, T saturationCurrent, T thermalVoltage)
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
        const auto lambda = (T) ((a > (T) 0) - (a < (T) 0));
        const auto lambdaAOverVt = lambda * a * oneOverVt;
        this->wdf.b = a - (T) 2 * Vt * lambda
                              * (Omega::omega4 (logR_Is_overVt + lambdaAOverVt)
                                 - Omega::omega4 (logR_Is_overVt - lambdaAOverVt));
        return this->wdf.b;
    }

private:
    Next& next;
    const T Is;
    const T Vt;
    T R_Is {}, R_Is_overVt {}, logR_Is_overVt {}, oneOverVt {};
};
} // namespace amp_dsp::wdft
