#pragma once

#include <algorithm>
#include "dsp/UsableSampleRate.h"
#include <cmath>

#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
/** First-order RC filter as a wave digital filter: an ideal voltage source (the input)
    drives a capacitor and a resistor in series; the output is the voltage across the
    series adaptor's second port. With the capacitor first that is the resistor (a
    high-pass), with the resistor first the capacitor (a low-pass). The bilinear
    capacitor is used without prewarping.

    The element tree holds the port resistances and follows every value change; per
    sample the filter runs the tree's scattering in closed form, in the very operations
    its elements would do (so to the last bit), without storing every wave: with z the
    capacitor's stored wave and x the input, the ideal source reflects 2 x - z, which the
    inverter hands the series junction as z - 2 x; the junction's first port takes
    b1 - s (z - 2 x + b1 + b2), s its share, b1 and b2 the ports' reflected waves (z for
    the capacitor, 0 for the resistor), the second port the rest.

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
        const auto capacitance = std::max (1.0 / (2.0 * pi * limitedHz * resistanceOhm), 1.0e-12);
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

    /** The same equations on a capacitor wave held outside, for a sample type of the
        caller's (two channels side by side, for one): several signals can share one
        filter's coefficients. */
    template <typename Sample>
    inline Sample processWith (Sample x, Sample& wave) const noexcept
    {
        const auto z = wave;
        const auto intoSeries = z - 2.0 * x;
        if constexpr (Layout::capacitorFirst)
        {
            // The capacitor is the first port; the output is the resistor's voltage.
            wave = z - firstPortShare * (intoSeries + z);
            return -(intoSeries + wave) * 0.5;
        }
        else
        {
            // The resistor is the first port; the output is the capacitor's voltage.
            wave = -(intoSeries - firstPortShare * (intoSeries + z));
            return (wave + z) * 0.5;
        }
    }

    /** The capacitor's stored wave, the filter's whole signal state. */
    double& stateWave() noexcept { return capacitorWave; }

    void reset() noexcept
    {
        capacitor.reset();
        capacitorWave = 0.0;
    }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr double pi = 3.14159265358979323846;

    using Resistor = wdft::ResistorT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Series = std::conditional_t<Layout::capacitorFirst,
                                      wdft::WDFSeriesT<double, Capacitor, Resistor>,
                                      wdft::WDFSeriesT<double, Resistor, Capacitor>>;

    void updateCoefficients() noexcept { firstPortShare = firstPort().wdf.R / series.wdf.R; }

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
    double firstPortShare = 0.0; // the series junction's share of its first port
    double capacitorWave = 0.0;
};
} // namespace amp_dsp::wdf
