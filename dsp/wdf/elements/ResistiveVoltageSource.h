#pragma once

#include "dsp/wdf/elements/ResistivePort.h"

namespace amp_dsp::wdft
{
/** A voltage source with a series resistance: adaptable, it reflects its voltage. */
template <typename T>
class ResistiveVoltageSourceT final : public ResistivePort<T>
{
public:
    explicit ResistiveVoltageSourceT (T resistance = (T) 1.0e-9) : ResistivePort<T> (resistance) {}

    void setVoltage (T newVoltage) noexcept { vs = newVoltage; }
    T getVoltage() const noexcept { return vs; }

    inline T reflected() noexcept
    {
        this->wdf.b = vs;
        return this->wdf.b;
    }

private:
    T vs = (T) 0;
};
} // namespace amp_dsp::wdft
