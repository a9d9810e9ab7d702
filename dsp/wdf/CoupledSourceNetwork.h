#pragma once

#include <tuple>

namespace amp_dsp::wdf
{
/** A network below a diode root, evaluated in closed form: a source with its resistance in
    series with a coupling capacitor (seen through a polarity inverter), in parallel with a
    shunt, a resistor with or without a capacitor across it. The triode's grid network
    (grid leak and grid capacitance) and the power stage's clipper network (the load) are
    of this kind.

    The stage's element tree holds the port resistances and follows every value change;
    these are its scattering shares (sharesOf). Per sample the tree's waves follow from the capacitor
    waves in closed form, in the very operations the adaptors would do, so the result is
    the tree's to the last bit, without its pointer walks and stores. Sample is double or
    two channels side by side. */
template <typename Sample>
struct CoupledSourceNetwork
{
    /** The series adaptor's share of the source, Rs / (Rs + Rc). */
    Sample sourceShare;
    /** The shunt junction's share of its resistor, Gr / (Gr + Gc); unused without a capacitor. */
    Sample shuntResistorShare;
    /** The root junction's share of the source side, Gsource / (Gsource + Gshunt). */
    Sample sourceSideShare;

    template <typename Self>
    static auto tie (Self& s) noexcept
    {
        return std::tie (s.sourceShare, s.shuntResistorShare, s.sourceSideShare);
    }

    /** The shares of the tree it stands for, as its adaptors compute their own: the
        source and its series branch (under the inverter sourceSide), the shunt's resistor
        and the shunt itself (the resistor alone, or its parallel junction with a
        capacitor), and the root junction of source side and shunt. Taken again whenever a
        value in the tree changes. */
    template <typename Source, typename SourceBranch, typename SourceSide, typename ShuntResistor, typename Shunt,
              typename Junction>
    static CoupledSourceNetwork sharesOf (const Source& source, const SourceBranch& sourceBranch,
                                          const SourceSide& sourceSide, const ShuntResistor& shuntResistor,
                                          const Shunt& shunt, const Junction& junction) noexcept
    {
        return { source.wdf.R / sourceBranch.wdf.R, shuntResistor.wdf.G / shunt.wdf.G,
                 sourceSide.wdf.G / junction.wdf.G };
    }

    struct Waves
    {
        Sample source;       // the source voltage
        Sample shunt;        // reflected by the shunt
        Sample difference;   // shunt minus source side, kept by the root junction
        Sample towardsRoot;  // the root junction's reflected wave: the diode's incident wave
    };

    /** The waves up the tree, with a capacitor across the shunt resistor. */
    Waves reflect (Sample sourceVoltage, Sample couplingWave, Sample shuntWave) const noexcept
    {
        // The resistor reflects nothing, so the shunt's own difference is the capacitor's wave.
        return reflectWithShunt (sourceVoltage, couplingWave, shuntWave - shuntResistorShare * shuntWave);
    }

    /** The waves up the tree, the shunt a resistor alone (it reflects nothing). */
    Waves reflectWithResistiveShunt (Sample sourceVoltage, Sample couplingWave) const noexcept
    {
        auto w = reflectWithShunt (sourceVoltage, couplingWave, Sample {});
        // With nothing from the shunt the root's wave 0 - share (0 - side) is share side, the
        // same bits but for a zero's sign (which the scatter's sums drop), two operations
        // sooner: it starts the power stage's feedback loop through the diodes.
        w.towardsRoot = sourceSideShare * (sourceVoltage + couplingWave);
        return w;
    }

    /** The root's reflected wave down the tree, with a capacitor across the shunt: updates
        both capacitor waves and returns the shunt's voltage. */
    Sample scatter (const Waves& w, Sample fromRoot, Sample& couplingWave, Sample& shuntWave) const noexcept
    {
        const auto t = scatterIntoSource (w, fromRoot, couplingWave);
        shuntWave = w.shunt - shuntWave + t;
        return (t + w.shunt) * 0.5;
    }

    /** As scatter, the shunt a resistor alone. */
    Sample scatterWithResistiveShunt (const Waves& w, Sample fromRoot, Sample& couplingWave) const noexcept
    {
        return twiceScatteredWithResistiveShunt (w, fromRoot, couplingWave) * 0.5;
    }

    /** Twice what scatterWithResistiveShunt gives, for a caller that scales the voltage anyway:
        its own factor takes the half, exactly (a power of two), one product sooner. */
    Sample twiceScatteredWithResistiveShunt (const Waves& w, Sample fromRoot, Sample& couplingWave) const noexcept
    {
        return scatterIntoSource (w, fromRoot, couplingWave) + w.shunt;
    }

private:
    Waves reflectWithShunt (Sample sourceVoltage, Sample couplingWave, Sample shunt) const noexcept
    {
        // The source side reflects -(-(vs + z)): the series junction's sign, undone by the inverter.
        const auto sourceSide = sourceVoltage + couplingWave;
        const auto difference = shunt - sourceSide;
        return { sourceVoltage, shunt, difference, shunt - sourceSideShare * difference };
    }

    /** Updates the coupling capacitor's wave and returns the wave into the shunt. */
    Sample scatterIntoSource (const Waves& w, Sample fromRoot, Sample& couplingWave) const noexcept
    {
        const auto t = w.towardsRoot - w.shunt + fromRoot;
        // Into the inverter, and negated into the series junction.
        const auto intoSeries = -(t + w.difference);
        const auto intoSource = w.source - sourceShare * (intoSeries + w.source + couplingWave);
        couplingWave = -(intoSeries + intoSource);
        return t;
    }
};
} // namespace amp_dsp::wdf
