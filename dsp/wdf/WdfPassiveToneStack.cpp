/*
 * Turns the pot positions and element values into a scattering matrix and a row of output weights,
 * then runs each sample through the root with them. setParams and setPositions only mark the
 * solution as stale; prepare solves at once, while processSample solves through followPositions
 * when the interval allows. A solve stamps resistors and port conductances into one nodal matrix,
 * reduces it, and reads both results from the same node voltages. The signal state is the three
 * capacitor waves alone, so a new matrix takes over in mid-signal without clearing them.
 */
#include "dsp/wdf/WdfPassiveToneStack.h"
#include "dsp/UsableSampleRate.h"

#include <algorithm>
#include <cmath>

#include "dsp/wdf/GaussJordanSolve.h"

namespace amp_dsp::wdf
{
namespace
{
// The reference node has no row or column in the matrix, so it must be tested for before a node
// number is cast to an index.
constexpr int ground = -1;

// The node pair each port connects, + node first (port order of the root).
struct PortNodes
{
    int plus;
    int minus;
};
constexpr std::array<PortNodes, 4> portNodes { { { 0, ground }, { 0, 1 }, { 2, 3 }, { 2, 4 } } };

constexpr int outputNode = 5;

double taperedBass (double position, bool logTaper) noexcept
{
    if (! logTaper)
        return position;
    const auto b = std::clamp (position, 0.0, 1.0);
    return (std::pow (10.0, 1.45 * b) - 1.0) / (std::pow (10.0, 1.45) - 1.0);
}
} // namespace

WdfPassiveToneStack::WdfPassiveToneStack() = default;

void WdfPassiveToneStack::setParams (const Params& newParams)
{
    // The floors below reach the elements only; params keeps the values as given. The matrix stays
    // the old one until the next solve.
    params = newParams;
    source.setResistanceValue (std::max (params.sourceResistance, 100.0));
    trebleCapacitor.setCapacitanceValue (std::max (params.trebleCap, 1.0e-12));
    bassCapacitor.setCapacitanceValue (std::max (params.bassCap, 1.0e-12));
    midCapacitor.setCapacitanceValue (std::max (params.midCap, 1.0e-12));
    needsUpdate = true;
}

double WdfPassiveToneStack::getBassPotResistance() const noexcept
{
    return std::max (taperedBass (bassPosition, params.bassLogTaper) * params.bassPot + 100.0, 100.0);
}

void WdfPassiveToneStack::solveMovedPositions (const WdfPassiveToneStack* sibling) noexcept
{
    // A sibling solved for this very circuit and these positions lends its matrix.
    if (sibling != nullptr && ! sibling->needsUpdate && scattersLike (*sibling))
        takeScatteringFrom (*sibling);
    else
        updateScattering();
}

// Solves regardless of the interval and restarts its count. The count starts at 1 because
// followPositions tests before it adds: with an interval of 8, the next solve can fall on the
// eighth sample after this one.
void WdfPassiveToneStack::updateScattering() noexcept
{
    needsUpdate = false;
    samplesSinceSolve = 1;

    // Each port enters as its incident wave in series with the element's port resistance, so
    // capacitance and sample rate act here only through wdf.R.
    const std::array<double, numPorts> portG {
        1.0 / std::max (source.wdf.R, 1.0e-9),
        1.0 / std::max (trebleCapacitor.wdf.R, 1.0e-9),
        1.0 / std::max (bassCapacitor.wdf.R, 1.0e-9),
        1.0 / std::max (midCapacitor.wdf.R, 1.0e-9),
    };

    // A fixed mid ignores midPosition; otherwise the position scales the resistance, so 6800 ohm
    // at 0.5 gives 3500.
    const auto midOhm = params.fixedMid ? params.midResistance : params.midResistance * midPosition + 100.0;
    struct Branch
    {
        int from;
        int to;
        double ohm;
    };
    // The two treble parts share the wiper, node 5: at position 1 the upper is 100 ohm and the
    // lower 250.1k. The floors keep every conductance finite even if a position leaves 0..1.
    const std::array<Branch, 6> resistors { {
        { 0, 2, std::max (params.slopeResistance, 100.0) },
        { 1, 5, std::max ((1.0 - treblePosition) * params.treblePot + 100.0, 100.0) },
        { 5, 3, std::max (treblePosition * params.treblePot + 100.0, 100.0) },
        { 3, 4, getBassPotResistance() },
        { 4, ground, std::max (midOhm, 100.0) },
        { 5, ground, std::max (params.loadResistance, 1000.0) },
    } };

    // [A | B]: nodal matrix of every conductance, and per port column its +G / -G.
    std::array<std::array<double, numNodes + numPorts>, numNodes> augmented {};
    const auto stamp = [&augmented] (int from, int to, double g)
    {
        if (from != ground)
            augmented[(size_t) from][(size_t) from] += g;
        if (to != ground)
            augmented[(size_t) to][(size_t) to] += g;
        if (from != ground && to != ground)
        {
            augmented[(size_t) from][(size_t) to] -= g;
            augmented[(size_t) to][(size_t) from] -= g;
        }
    };

    for (const auto& r : resistors)
        stamp (r.from, r.to, 1.0 / r.ohm);

    // A port's column holds the currents that a unit incident wave drives into its nodes:
    // trebleCapacitor, port 1, puts +G in row 0 and -G in row 1 of column 7.
    for (size_t p = 0; p < numPorts; ++p)
    {
        stamp (portNodes[p].plus, portNodes[p].minus, portG[p]);
        if (portNodes[p].plus != ground)
            augmented[(size_t) portNodes[p].plus][numNodes + p] += portG[p];
        if (portNodes[p].minus != ground)
            augmented[(size_t) portNodes[p].minus][numNodes + p] -= portG[p];
    }

    // With finite, positive resistances every node has a path to ground, so the matrix can be
    // inverted.
    gaussJordanSolve<numNodes, numPorts> (augmented);

    // X = A^-1 B: node voltages per incident port wave.
    const auto x = [&augmented] (int node, size_t port)
    { return node == ground ? 0.0 : augmented[(size_t) node][numNodes + port]; };

    // From b = 2v - a, with v the port voltage: the incident wave is subtracted only on the
    // diagonal, where it is the port's own.
    for (size_t p = 0; p < numPorts; ++p)
        for (size_t q = 0; q < numPorts; ++q)
            scattering[p][q] = 2.0 * (x (portNodes[p].plus, q) - x (portNodes[p].minus, q)) - (p == q ? 1.0 : 0.0);
    // The matrix is held twice: processSample scatters through the root, Network's step reads the
    // member. Both must change together.
    root.setSMatrixData (scattering);

    for (size_t q = 0; q < numPorts; ++q)
        outputWeights[q] = x (outputNode, q);
}

void WdfPassiveToneStack::prepare (double newSampleRate)
{
    sampleRate = usableSampleRate (newSampleRate);
    solveInterval = std::max (1, (int) std::lround (sampleRate / 6000.0));
    // The capacitors take the new rate before the solve, which reads their port resistances.
    trebleCapacitor.prepare (sampleRate);
    bassCapacitor.prepare (sampleRate);
    midCapacitor.prepare (sampleRate);
    needsUpdate = true;
    updateScattering();
    samplesSinceSolve = solveInterval; // the first move after a prepare is solved at once
    reset();
}

void WdfPassiveToneStack::reset() noexcept
{
    trebleCapacitor.reset();
    bassCapacitor.reset();
    midCapacitor.reset();
    source.setVoltage (0.0);
    waves = {};
}

bool WdfPassiveToneStack::scattersLike (const WdfPassiveToneStack& other) const noexcept
{
    // Everything the matrix and the output weights are solved from.
    const auto& o = other.params;
    // Exact comparison, so a borrowed matrix is the one a solve here would give. makeupGain is
    // left out because it is applied after the weights.
    return source.wdf.R == other.source.wdf.R && trebleCapacitor.wdf.R == other.trebleCapacitor.wdf.R
           && bassCapacitor.wdf.R == other.bassCapacitor.wdf.R && midCapacitor.wdf.R == other.midCapacitor.wdf.R
           && params.slopeResistance == o.slopeResistance && params.treblePot == o.treblePot
           && params.bassPot == o.bassPot && params.midResistance == o.midResistance
           && params.loadResistance == o.loadResistance && params.fixedMid == o.fixedMid
           && params.bassLogTaper == o.bassLogTaper && bassPosition == other.bassPosition
           && midPosition == other.midPosition && treblePosition == other.treblePosition;
}

void WdfPassiveToneStack::takeScatteringFrom (const WdfPassiveToneStack& other) noexcept
{
    needsUpdate = false;
    samplesSinceSolve = 1;
    scattering = other.scattering;
    root.setSMatrixData (scattering);
    outputWeights = other.outputWeights;
}

double WdfPassiveToneStack::processSample (double input) noexcept
{
    followPositions();

    // The capacitors hold the stack's waves for this one evaluation through the elements.
    trebleCapacitor.incident (waves.treble);
    bassCapacitor.incident (waves.bass);
    midCapacitor.incident (waves.mid);
    source.setVoltage (input);
    root.compute();
    // Read after compute, these are the waves the root has just sent to the capacitors, kept for
    // the next sample.
    waves = { trebleCapacitor.reflected(), bassCapacitor.reflected(), midCapacitor.reflected() };

    const auto& a = root.getIncidentWaves();
    return outputFrom ([this] (size_t q) { return outputWeights[q]; }, [&a] (size_t q) { return a[q]; },
                       params.makeupGain);
}
} // namespace amp_dsp::wdf
