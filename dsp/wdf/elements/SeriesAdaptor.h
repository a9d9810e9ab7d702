/*
 * Joins two subtrees that carry one current. reflected must run before incident, which reads the
 * waves the children stored in their ports.
 */
#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** Three-port series junction: parent port adapted to R = R1 + R2. */
template <typename T, typename Port1, typename Port2>
class WDFSeriesT final : public BaseWDF<T>
{
public:
    WDFSeriesT (Port1& p1, Port2& p2) : port1 (p1), port2 (p2)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        this->setPortResistance (port1.wdf.R + port2.wdf.R);
        port1Reflect = port1.wdf.R / this->wdf.R;
    }

    inline T reflected() noexcept
    {
        this->wdf.b = -(port1.reflected() + port2.reflected());
        return this->wdf.b;
    }

    inline void incident (T x) noexcept
    {
        const auto b1 = port1.wdf.b;
        // With R1 = 1, R2 = 3, b1 = 2, b2 = 6 and x = 4, a1 is 2 - 0.25 * 12 = -1.
        const auto a1 = b1 - port1Reflect * (x + b1 + port2.wdf.b);
        port1.incident (a1);
        // Taking the remainder keeps a1 + a2 = -x: here a2 is -3.
        port2.incident (-(x + a1));
        this->wdf.a = x;
    }

private:
    Port1& port1;
    Port2& port2;
    T port1Reflect = (T) 0;
};
} // namespace amp_dsp::wdft
