#pragma once

#include <cmath>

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

    /** The formula, for one pair (double) or two side by side (two lanes). Forced inline:
        the power stage's loop body runs one per channel, and as calls they would split the
        body the two channels' chains interleave in. */
    template <typename Sample>
    VELMORA_FORCE_INLINE static Sample reflect (Sample a, const DiodeConstants<Sample>& c) noexcept
    {
        using std::abs;
        using math::abs;
        // l a is |a| to the bit (zeros included, where l is 0), and |a| does not wait for
        // the sign: the omega arguments, on the power stage's feedback loop, start earlier.
        const auto lambda = math::signOf (a);
        const auto lambdaAOverVt = abs (a) * c.oneOverVt;
        return a - 2.0 * c.vt * lambda
                       * (math::WrightOmega::omega4 (c.logRIsOverVt + lambdaAOverVt)
                          - math::WrightOmega::omega4 (c.logRIsOverVt - lambdaAOverVt));
    }

    VELMORA_FORCE_INLINE T reflected() noexcept
    {
        this->wdf.b = reflect (this->wdf.a, this->constants());
        return this->wdf.b;
    }

    /** reflected() of two diode pairs (of double waves) at once, their incident waves in two
        lanes; see DiodeRoot::storePairWaves. Each gives exactly the bits of its own reflected(). */
    VELMORA_FORCE_INLINE static math::Lanes2 reflectPair (DiodePairT& first, DiodePairT& second, math::Lanes2 a) noexcept
    {
        return DiodeRoot<T, Next>::storePairWaves (first, second, a, reflect (a, DiodeRoot<T, Next>::constants (first, second)));
    }
};
} // namespace amp_dsp::wdft
