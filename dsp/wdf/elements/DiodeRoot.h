#pragma once

#include <cmath>
#include <tuple>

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

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.rIs, s.rIsOverVt, s.logRIsOverVt, s.vt, s.oneOverVt);
    }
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

protected:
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
