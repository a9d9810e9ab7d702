#pragma once

#include "dsp/wdf/WdfRcFilter.h"

namespace amp_dsp::wdf
{
struct RcLowPassLayout
{
    static constexpr bool capacitorFirst = false;
    static constexpr double defaultCapacitance = 4.7e-9;
    static constexpr double defaultResistance = 100.0e3;
    static constexpr double minimumCutoffHz = 20.0;
};

/** First-order low-pass: resistor then capacitor in series, output across the capacitor. */
class WdfRcLowPass final : public WdfRcFilter<RcLowPassLayout>
{
};
} // namespace amp_dsp::wdf
