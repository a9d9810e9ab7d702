#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A leaf whose port resistance is a resistance value: the resistor and the resistive source. */
template <typename T>
class ResistivePort : public BaseWDF<T>
{
public:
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

protected:
    explicit ResistivePort (T resistance) : resistanceValue (resistance) { this->setPortResistance (resistance); }

private:
    T resistanceValue;
};
} // namespace amp_dsp::wdft
