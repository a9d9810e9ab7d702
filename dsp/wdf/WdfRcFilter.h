#pragma once

#include <algorithm>
#include "dsp/UsableSampleRate.h"
#include <cmath>
#include <tuple>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/MathConstants.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
/** y = gain x + offset, for one sample. */
template <typename Sample>
struct AffineResponse
{
    Sample gain, offset;

    Sample at (Sample x) const noexcept { return gain * x + offset; }

    /** This response followed by next, as one. */
    AffineResponse then (const AffineResponse& next) const noexcept
    {
        return { next.gain * gain, next.gain * offset + next.offset };
    }
};

/** An RC filter's shares of its series port, Share double for one filter or two lanes for
    two: its whole response, on a capacitor wave held by the caller (of any Sample type). */
template <bool capacitorFirst, typename Share = double>
struct RcShares
{
    Share capacitorShare {};
    Share resistorShare = Share {} + 1.0;
    Share twiceCapacitorShare {};

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.capacitorShare, s.resistorShare, s.twiceCapacitorShare);
    }

    /** The output as an affine function of this sample's input, the capacitor's wave z
        given: the resistor's voltage (1 - w)(x - z) for the high-pass, the capacitor's
        w x + (1 - w) z for the low-pass. A feedback loop takes it before its input is
        known, so the input meets one product and a sum. */
    template <typename Sample>
    inline AffineResponse<Sample> responseAt (Sample wave) const noexcept
    {
        if constexpr (capacitorFirst)
            return { Sample {} + resistorShare, -(resistorShare * wave) };
        else
            return { Sample {} + capacitorShare, resistorShare * wave };
    }

    /** Moves the capacitor's wave on past input x: z + 2 w (x - z). */
    template <typename Sample>
    inline void advance (Sample x, Sample& wave) const noexcept
    {
        wave += twiceCapacitorShare * (x - wave);
    }

    template <typename Sample>
    inline Sample processWith (Sample x, Sample& wave) const noexcept
    {
        const auto y = responseAt (wave).at (x);
        advance (x, wave);
        return y;
    }
};

/** First-order RC filter as a wave digital filter: an ideal voltage source (the input)
    drives a capacitor and a resistor in series; the output is the voltage across the
    series adaptor's second port. With the capacitor first that is the resistor (a
    high-pass), with the resistor first the capacitor (a low-pass). The bilinear
    capacitor is used without prewarping.

    The element tree holds the port resistances and follows every value change; per
    sample the filter evaluates the tree's waves in closed form. With z the capacitor's
    stored wave, d = x - z and w = Rc / (Rc + Rr) (the capacitor's share of the series
    port), the capacitor voltage is z + w d, its new wave 2 (z + w d) - z = z + 2 w d, and
    the resistor takes the rest of the input. That is the source, inverter, series and
    capacitor scattering of one sample, without storing every intermediate wave, and
    rearranged: the tree's own order of operations puts one more on the capacitor's
    recursion, which the power stage's feedback loop runs through three times per sample
    (about 6 % of the engine). The output is taken as gain x + offset (responseAt), so
    that a loop's signal meets one product and a sum per filter. The two agree to a few
    units in the last place.

    Layout supplies: capacitorFirst, defaultCapacitance, defaultResistance, minimumCutoffHz. */
template <typename Layout>
class WdfRcFilter
{
public:
    WdfRcFilter() { updateCoefficients(); }

    void prepare (double newSampleRate)
    {
        sampleRate = usableSampleRate (newSampleRate);
        capacitor.prepare (sampleRate);
        updateCoefficients();
        reset();
    }

    /** Sets the corner through the capacitor, for the given resistor. Signal state is kept. */
    void setCutoff (double frequencyHz, double resistanceOhm)
    {
        const auto limitedHz = std::clamp (frequencyHz, Layout::minimumCutoffHz, 0.45 * sampleRate);
        const auto capacitance = std::max (1.0 / (2.0 * math::pi * limitedHz * resistanceOhm), 1.0e-12);
        const auto resistance = std::max (resistanceOhm, 10.0);

        if constexpr (Layout::capacitorFirst)
        {
            capacitor.setCapacitanceValue (capacitance);
            resistor.setResistanceValue (resistance);
        }
        else
        {
            resistor.setResistanceValue (resistance);
            capacitor.setCapacitanceValue (capacitance);
        }
        updateCoefficients();
    }

    inline double processSample (double x) noexcept { return processWith (x, capacitorWave); }

    /** The filter's own capacitor wave, for a caller that runs processWith over a stretch
        of samples with the wave in a local (so the recursion stays in a register) and
        puts it back afterwards. */
    double& wave() noexcept { return capacitorWave; }

    /** The same equations on a capacitor wave held outside, for a sample type of the
        caller's (two channels side by side, for one): several signals can share one
        filter's coefficients. */
    template <typename Sample>
    inline Sample processWith (Sample x, Sample& wave) const noexcept
    {
        return coefficients.processWith (x, wave);
    }

    /** See RcShares::responseAt. */
    template <typename Sample>
    inline AffineResponse<Sample> responseAt (Sample wave) const noexcept
    {
        return coefficients.responseAt (wave);
    }

    template <typename Sample>
    inline void advance (Sample x, Sample& wave) const noexcept
    {
        coefficients.advance (x, wave);
    }

    /** The filter's response, for a run that holds it in lanes of its own. */
    const RcShares<Layout::capacitorFirst>& shares() const noexcept { return coefficients; }

    /** The filter's per-sample step on its capacitor wave, for a runner (StageLanes) that
        holds one filter's wave or two filters' side by side in two lanes. */
    struct Wave
    {
        using Stage = WdfRcFilter;

        template <typename Sample>
        using State = Sample;

        template <typename Sample>
        struct Step
        {
            RcShares<Layout::capacitorFirst, Sample> shares;

            VELMORA_FORCE_INLINE Sample operator() (Sample& wave, Sample x) const noexcept
            {
                return shares.processWith (x, wave);
            }
        };

        static double& stateOf (WdfRcFilter& filter) noexcept { return filter.capacitorWave; }
        static Step<double> stepOf (const WdfRcFilter& filter) noexcept { return { filter.coefficients }; }
        static Step<math::Lanes2> stepOf (const WdfRcFilter& first, const WdfRcFilter& second) noexcept
        {
            return { math::joinedLanes<RcShares<Layout::capacitorFirst, math::Lanes2>> (first.coefficients,
                                                                                        second.coefficients) };
        }
    };

    void reset() noexcept
    {
        capacitor.reset();
        capacitorWave = 0.0;
    }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    using Resistor = wdft::ResistorT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Series = std::conditional_t<Layout::capacitorFirst,
                                      wdft::WDFSeriesT<double, Capacitor, Resistor>,
                                      wdft::WDFSeriesT<double, Resistor, Capacitor>>;

    void updateCoefficients() noexcept
    {
        coefficients.capacitorShare = capacitor.wdf.R / series.wdf.R;
        coefficients.resistorShare = resistor.wdf.R / series.wdf.R;
        coefficients.twiceCapacitorShare = 2.0 * coefficients.capacitorShare;
    }

    auto& firstPort() noexcept
    {
        if constexpr (Layout::capacitorFirst)
            return capacitor;
        else
            return resistor;
    }

    auto& outputElement() noexcept
    {
        if constexpr (Layout::capacitorFirst)
            return resistor;
        else
            return capacitor;
    }

    double sampleRate = 48000.0;
    Resistor resistor { Layout::defaultResistance };
    Capacitor capacitor { Layout::defaultCapacitance, 48000.0 };
    Series series { firstPort(), outputElement() };
    RcShares<Layout::capacitorFirst> coefficients;
    double capacitorWave = 0.0;
};
} // namespace amp_dsp::wdf
