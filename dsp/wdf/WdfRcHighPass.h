#pragma once

#include "dsp/wdf/WdfRcFilter.h"

namespace amp_dsp::wdf
{
struct RcHighPassLayout
{
    static constexpr bool capacitorFirst = true;
    static constexpr double defaultCapacitance = 22.0e-9;
    static constexpr double defaultResistance = 1.0e6;
    static constexpr double minimumCutoffHz = 1.0;
};

/** First-order high-pass: capacitor then resistor in series, output across the resistor. */
class WdfRcHighPass final : public WdfRcFilter<RcHighPassLayout>
{
};
} // namespace amp_dsp::wdf
