#pragma once

#include "dsp/math/WrightOmega.h"
#include "dsp/wdf/elements/DiodeRoot.h"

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

    /** The formula, for one diode (double) or two side by side (two lanes). */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample reflect (Sample a, const DiodeConstants<Sample>& c) noexcept
    {
        return reflectGivenOmega (a, math::WrightOmega::omega4 (c.logRIsOverVt + a * c.oneOverVt + c.rIsOverVt), c);
    }

    /** The formula, its omega w given. */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample reflectGivenOmega (Sample a, Sample w, const DiodeConstants<Sample>& c) noexcept
    {
        return a + 2.0 * c.rIs - 2.0 * c.vt * w;
    }

    inline T reflected() noexcept
    {
        this->wdf.b = reflect (this->wdf.a, this->constants());
        return this->wdf.b;
    }
};
} // namespace amp_dsp::wdft
