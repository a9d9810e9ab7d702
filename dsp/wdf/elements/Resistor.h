#pragma once

#include "dsp/wdf/elements/ResistivePort.h"

namespace amp_dsp::wdft
{
/** A resistor: port resistance R, reflects nothing. */
template <typename T>
class ResistorT final : public ResistivePort<T>
{
public:
    explicit ResistorT (T resistance) : ResistivePort<T> (resistance) {}

    inline T reflected() noexcept
    {
        this->wdf.b = (T) 0;
        return this->wdf.b;
    }
};
} // namespace amp_dsp::wdft
