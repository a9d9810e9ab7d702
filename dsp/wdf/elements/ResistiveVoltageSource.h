#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A voltage source with a series resistance: adaptable, it reflects its voltage. */
template <typename T>
class ResistiveVoltageSourceT final : public BaseWDF<T>
{
public:
    explicit ResistiveVoltageSourceT (T resistance = (T) 1.0e-9) : resistanceValue (resistance) { calcImpedance(); }

    void setResistanceValue (T newResistance)
    {
        if (newResistance == resistanceValue)
            return;
        resistanceValue = newResistance;
        this->propagateImpedanceChange();
    }

    T getResistanceValue() const noexcept { return resistanceValue; }

    void setVoltage (T newVoltage) noexcept { vs = newVoltage; }
    T getVoltage() const noexcept { return vs; }

    void calcImpedance() override { this->setPortResistance (resistanceValue); }

    inline void incident (T x) noexcept { this->wdf.a = x; }

    inline T reflected() noexcept
    {
        this->wdf.b = vs;
        return this->wdf.b;
    }

private:
    T resistanceValue;
    T vs = (T) 0;
};
} // namespace amp_dsp::wdft
