#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** Two-port that swaps the polarity of the subtree below it: b = -b_child, a_child = -a.

    A series junction's parent port is oriented against the voltages of its children
    (v = -(v1 + v2)), so a source in series with a capacitor presents the negated
    voltage to whatever hangs above the junction. The inverter gives the circuits above
    it the physical polarity: a grid that follows its input, a filter output that is not
    inverted, feedback that is negative. */
template <typename T, typename Port>
class PolarityInverterT final : public BaseWDF<T>
{
public:
    explicit PolarityInverterT (Port& p) : port (p)
    {
        port.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        this->wdf.R = port.wdf.R;
        this->wdf.G = port.wdf.G;
    }

    inline T reflected() noexcept
    {
        this->wdf.b = -port.reflected();
        return this->wdf.b;
    }

    inline void incident (T x) noexcept
    {
        this->wdf.a = x;
        port.incident (-x);
    }

private:
    Port& port;
};
} // namespace amp_dsp::wdft
