#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** A capacitor discretised with the bilinear transform: R = 1 / (2 C fs), it reflects
    the wave it received one sample earlier. */
template <typename T>
class CapacitorT final : public BaseWDF<T>
{
public:
    explicit CapacitorT (T capacitance, T sampleRate = (T) 48000)
        : capacitanceValue (capacitance), fs (sampleRate)
    {
        calcImpedance();
    }

    /** Adopts a sample rate: the port resistance follows and the state is cleared. */
    void prepare (T sampleRate)
    {
        fs = sampleRate;
        this->propagateImpedanceChange();
        reset();
    }

    void reset() noexcept { z = (T) 0; }

    void setCapacitanceValue (T newCapacitance)
    {
        if (newCapacitance == capacitanceValue)
            return;
        capacitanceValue = newCapacitance;
        this->propagateImpedanceChange();
    }

    T getCapacitanceValue() const noexcept { return capacitanceValue; }

    void calcImpedance() override { this->setPortResistance ((T) 1 / ((T) 2 * capacitanceValue * fs)); }

    inline void incident (T x) noexcept
    {
        this->wdf.a = x;
        z = x;
    }

    inline T reflected() noexcept
    {
        this->wdf.b = z;
        return this->wdf.b;
    }

private:
    T capacitanceValue;
    T fs;
    T z = (T) 0;
};
} // namespace amp_dsp::wdft
