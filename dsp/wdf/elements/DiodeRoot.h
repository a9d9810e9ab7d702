#pragma once

#include <cmath>

#include "dsp/math/Lanes.h"
#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A diode root's constants as one sample type: double for one root, two lanes for two
    roots side by side; the reflection formulas take them so that one body serves both. */
template <typename Sample>
struct DiodeConstants
{
    Sample rIs, rIsOverVt, logRIsOverVt, vt, oneOverVt;
};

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

    DiodeConstants<T> constants() const noexcept { return { R_Is, R_Is_overVt, logR_Is_overVt, Vt, oneOverVt }; }

    /** Two roots' constants in two lanes (of double waves). */
    static DiodeConstants<math::Lanes2> constants (const DiodeRoot& first, const DiodeRoot& second) noexcept
    {
        using math::lanes2;
        return { lanes2 (first.R_Is, second.R_Is), lanes2 (first.R_Is_overVt, second.R_Is_overVt),
                 lanes2 (first.logR_Is_overVt, second.logR_Is_overVt), lanes2 (first.Vt, second.Vt),
                 lanes2 (first.oneOverVt, second.oneOverVt) };
    }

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
