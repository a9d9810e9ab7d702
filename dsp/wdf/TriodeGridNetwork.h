#pragma once

namespace amp_dsp::wdf
{
/** The grid network of a triode stage, evaluated in closed form: the input source with its
    resistance in series with the coupling capacitor (seen through a polarity inverter), in
    parallel with the grid leak and the grid capacitance, below the grid diode.

    The stage's element tree holds the port resistances and follows every value change;
    these are its scattering shares. Per sample the tree's waves follow from the two
    capacitor waves in closed form, in the very operations the adaptors would do, so the
    result is the tree's to the last bit, without its pointer walks and stores. Sample is
    double or two channels side by side. */
template <typename Sample>
struct TriodeGridNetwork
{
    /** The series adaptor's share of the source, Rs / (Rs + Rc). */
    Sample sourceShare;
    /** The grid node's share of the leak, Gleak / (Gleak + Ggrid). */
    Sample leakShare;
    /** The root junction's share of the source side, Gsource / (Gsource + Gnode). */
    Sample sourceSideShare;

    struct Waves
    {
        Sample source;        // the source voltage
        Sample node;          // reflected by the grid node
        Sample difference;    // node minus source side, kept by the root junction
        Sample towardsDiode;  // the root's reflected wave: the diode's incident wave
    };

    /** The waves up the tree, from the source voltage and the two capacitor waves. */
    Waves reflect (Sample sourceVoltage, Sample couplingWave, Sample gridWave) const noexcept
    {
        // The source side reflects -(-(vs + z)): the series junction's sign, undone by the inverter.
        const auto sourceSide = sourceVoltage + couplingWave;
        // The leak reflects nothing, so the node's own difference is the capacitor's wave.
        const auto node = gridWave - leakShare * gridWave;
        const auto difference = node - sourceSide;
        return { sourceVoltage, node, difference, node - sourceSideShare * difference };
    }

    /** The diode's reflected wave down the tree: updates both capacitor waves and returns
        the grid voltage. */
    Sample scatter (const Waves& w, Sample fromDiode, Sample& couplingWave, Sample& gridWave) const noexcept
    {
        const auto t = w.towardsDiode - w.node + fromDiode;
        // Into the inverter, and negated into the series junction.
        const auto intoSeries = -(t + w.difference);
        const auto intoSource = w.source - sourceShare * (intoSeries + w.source + couplingWave);
        couplingWave = -(intoSeries + intoSource);
        gridWave = w.node - gridWave + t;
        return (t + w.node) * 0.5;
    }
};
} // namespace amp_dsp::wdf
