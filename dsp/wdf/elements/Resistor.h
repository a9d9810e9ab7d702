#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A resistor: port resistance R, reflects nothing. */
template <typename T>
class ResistorT final : public BaseWDF<T>
{
public:
    explicit ResistorT (T resistance) : resistanceValue (resistance) { calcImpedance(); }

    void setResistanceValue (T newResistance)
    {
        if (newResistance == resistanceValue)
            return;
        resistanceValue = newResistance;
        this->propagateImpedanceChange();
    }

    T getResistanceValue() const noexcept { return resistanceValue; }

    void calcImpedance() override { this->setPortResistance (resistanceValue); }

    inline void incident (T x) noexcept { this->wdf.a = x; }

    inline T reflected() noexcept
    {
        this->wdf.b = (T) 0;
        return this->wdf.b;
    }

private:
    T resistanceValue;
};
} // namespace amp_dsp::wdft
