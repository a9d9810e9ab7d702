/*
 * Ends a tree with a set voltage: incident stores the arriving wave, and reflected answers so that
 * (a + b) / 2 equals vs.
 */
#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** An ideal voltage source: a root, b = -a + 2 Vs. */
template <typename T, typename Next>
class IdealVoltageSourceT final : public BaseWDF<T>
{
public:
    explicit IdealVoltageSourceT (Next& next) { next.connectToParent (this); }

    // The reflection uses no port resistance, so changes below need no work.
    void calcImpedance() override {}

    void setVoltage (T newVoltage) noexcept { vs = newVoltage; }

    inline void incident (T x) noexcept { this->wdf.a = x; }

    inline T reflected() noexcept
    {
        this->wdf.b = -this->wdf.a + (T) 2 * vs;
        return this->wdf.b;
    }

private:
    T vs = (T) 0;
};
} // namespace amp_dsp::wdft
