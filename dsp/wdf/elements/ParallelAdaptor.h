/*
 * Joins two subtrees so that both see one voltage. In each sample reflected must run before
 * incident, which reuses the child waves and the difference left by it.
 */
#pragma once

#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** Three-port parallel junction: parent port adapted to G = G1 + G2. */
template <typename T, typename Port1, typename Port2>
class WDFParallelT final : public BaseWDF<T>
{
public:
    WDFParallelT (Port1& p1, Port2& p2) : port1 (p1), port2 (p2)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        const auto g = port1.wdf.G + port2.wdf.G;
        this->wdf.G = g;
        this->wdf.R = (T) 1 / g;
        // Port 1's weight in the upward wave: G1 = 1 and G2 = 3 give 0.25, so b1 = 2 and b2 = 6
        // reflect 5.
        port1Reflect = port1.wdf.G / g;
    }

    inline T reflected() noexcept
    {
        const auto b1 = port1.reflected();
        const auto b2 = port2.reflected();
        difference = b2 - b1;
        this->wdf.b = b2 - port1Reflect * difference;
        return this->wdf.b;
    }

    inline void incident (T x) noexcept
    {
        // Each child gets x + b less its own wave; with those numbers, x = 1 sends 4 and 0.
        const auto t = this->wdf.b - port2.wdf.b + x;
        port1.incident (t + difference);
        port2.incident (t);
        this->wdf.a = x;
    }

private:
    Port1& port1;
    Port2& port2;
    T port1Reflect = (T) 0;
    T difference = (T) 0;
};
} // namespace amp_dsp::wdft
