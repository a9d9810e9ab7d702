#pragma once

#include <cmath>

#include "dsp/math/Lanes2.h"
#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** What the diode roots share: their connection to the tree below and the constants
    R Is, R Is / Vt and ln(R Is / Vt), recomputed whenever the port resistance below changes. */
template <typename T, typename Next>
class DiodeRoot : public BaseWDF<T>
{
public:
    void calcImpedance() override
    {
        R_Is = next.wdf.R * Is;
        R_Is_overVt = R_Is / Vt;
        logR_Is_overVt = std::log (R_Is_overVt);
    }

    inline void incident (T x) noexcept { this->wdf.a = x; }

protected:
    /** A pair run takes both roots' incident waves in two lanes and hands both reflected
        waves back the same way, which keeps a caller's waves off a memory round trip; the
        ports still get theirs. */
    static math::Lanes2 storePairWaves (DiodeRoot& first, DiodeRoot& second, math::Lanes2 a, math::Lanes2 b) noexcept
    {
        first.wdf.a = a[0];
        second.wdf.a = a[1];
        first.wdf.b = b[0];
        second.wdf.b = b[1];
        return b;
    }

    /** Vt is the thermal voltage times the number of diodes in series. */
    DiodeRoot (Next& n, T saturationCurrent, T thermalVoltage)
        : next (n), Is (saturationCurrent), Vt (thermalVoltage), oneOverVt ((T) 1 / thermalVoltage)
    {
        next.connectToParent (this);
    }

    Next& next;
    const T Is;
    const T Vt;
    const T oneOverVt;
    T R_Is {}, R_Is_overVt {}, logR_Is_overVt {};
};
} // namespace amp_dsp::wdft
