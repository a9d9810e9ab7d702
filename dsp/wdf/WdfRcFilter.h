#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/wdf/elements/WdfElements.h"

namespace amp_dsp::wdf
{
/** First-order RC filter as a wave digital filter: an ideal voltage source (the input)
    drives a capacitor and a resistor in series (through a polarity inverter, so the
    output is not inverted); the output is the voltage across the
    series adaptor's second port. With the capacitor first that is the resistor (a
    high-pass), with the resistor first the capacitor (a low-pass). The bilinear
    capacitor is used without prewarping.

    Layout supplies: capacitorFirst, defaultCapacitance, defaultResistance, minimumCutoffHz. */
template <typename Layout>
class WdfRcFilter
{
public:
    WdfRcFilter() = default;

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate > 1000.0 ? newSampleRate : 48000.0;
        capacitor.prepare (sampleRate);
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
    }

    inline double processSample (double x) noexcept
    {
        source.setVoltage (x);
        source.incident (inverter.reflected());
        inverter.incident (source.reflected());
        return wdft::voltage (outputElement());
    }

    void reset() noexcept { capacitor.reset(); }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr double pi = 3.14159265358979323846;

    using Resistor = wdft::ResistorT<double>;
    using Capacitor = wdft::CapacitorT<double>;
    using Series = std::conditional_t<Layout::capacitorFirst,
                                      wdft::WDFSeriesT<double, Capacitor, Resistor>,
                                      wdft::WDFSeriesT<double, Resistor, Capacitor>>;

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
    wdft::PolarityInverterT<double, Series> inverter { series };
    wdft::IdealVoltageSourceT<double, wdft::PolarityInverterT<double, Series>> source { inverter };
};
} // namespace amp_dsp::wdf
