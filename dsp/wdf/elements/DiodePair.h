#pragma once

#include <cmath>

#include "dsp/math/Estrin.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/Lanes.h"
#include "dsp/math/MathConstants.h"
#include "dsp/math/WrightOmega.h"
#include "dsp/wdf/elements/DiodeRoot.h"

namespace amp_dsp::wdft
{
/** Two antiparallel diodes as the root of a tree, in the most accurate form of
    Werner et al. 2015 (eqn 39), which corrects for the reverse diode with a second
    omega evaluation:
    b = a - 2 Vt l [w(ln(R Is / Vt) + l a / Vt) - w(ln(R Is / Vt) - l a / Vt)], l = sign(a). */
template <typename T, typename Next>
class DiodePairT final : public DiodeRoot<T, Next>
{
public:
    DiodePairT (Next& n, T saturationCurrent, T thermalVoltage)
        : DiodeRoot<T, Next> (n, saturationCurrent, thermalVoltage)
    {
        this->calcImpedance();
    }

    /** The formula, for one pair (double) or two side by side (two lanes). Where both
        omegas are exps (omega4 below its cubic), b = a - 2 Vt l (e^(L + l a / Vt) -
        e^(L - l a / Vt)) is a - 4 R Is sinh(a / Vt): within the series' range that is taken,
        without the two exps, their cancellation or the sign, which the power stage's
        feedback loop would wait for. Forced inline: the power stage's loop body runs one
        per channel, and as calls they would split the body the two channels' chains
        interleave in. */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample reflect (Sample a, const DiodeConstants<Sample>& c) noexcept
    {
        using std::abs;
        using math::abs;
        // l a is |a| to the bit (zeros included, where l is 0).
        const auto lambdaAOverVt = abs (a) * c.oneOverVt;
        const auto small = math::bothTrue (lambdaAOverVt <= sinhSeriesRange, c.logRIsOverVt + lambdaAOverVt < math::WrightOmega::cubicLow);
        if (math::allLanes (small))
            return a - 4.0 * c.rIs * sinhSeries (a * c.oneOverVt);
        if (math::anyLane (small))
            return eachLane (a, c);
        return byOmega (a, lambdaAOverVt, c);
    }

    /** sinh y by its series to y^19, for |y| <= sinhSeriesRange: the truncation stays below
        1.5e-16 relative there, and the sum of positive terms rounds to a few units in the
        last place (the WdfDiodes tests bound it against sinh in long double). */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample sinhSeries (Sample y) noexcept
    {
        // 1 / (2k + 1)! in z = y^2 by Estrin's scheme: the diodes sit on the power stage's
        // feedback loop, so short products side by side beat one long row.
        return y * math::estrin<10> (y * y, [] (size_t k) { return math::inverseFactorials[2 * k + 1]; });
    }

    static constexpr double sinhSeriesRange = 1.5;

private:
    /** The formula through omega, outside the series' range. */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample byOmega (Sample a, Sample lambdaAOverVt, const DiodeConstants<Sample>& c) noexcept
    {
        return a - 2.0 * c.vt * math::signOf (a)
                       * (math::WrightOmega::omega4 (c.logRIsOverVt + lambdaAOverVt)
                          - math::WrightOmega::omega4 (c.logRIsOverVt - lambdaAOverVt));
    }

    static double eachLane (double a, const DiodeConstants<double>& c) noexcept { return reflect (a, c); }
    static math::Lanes2 eachLane (math::Lanes2 a, const DiodeConstants<math::Lanes2>& c) noexcept
    {
        DiodeConstants<double> first, second;
        math::splitLanes (c, first, second);
        return math::lanes2 (reflect (a[0], first), reflect (a[1], second));
    }

public:
    VELMORA_FORCE_INLINE T reflected() noexcept
    {
        this->wdf.b = reflect (this->wdf.a, this->constants());
        return this->wdf.b;
    }
};
} // namespace amp_dsp::wdft
