#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "dsp/math/Lanes.h"
#include "dsp/wdf/elements/WdfBase.h"

namespace amp_dsp::wdft
{
/** An R-type adaptor at the root of a tree: N ports, b = S a. The scattering matrix
    comes from outside (the circuit's own nodal analysis). When a port's resistance
    changes, ImpedanceCalculator::calcImpedance (adaptor) is called; it may do nothing. */
template <typename T, typename ImpedanceCalculator, typename... PortTypes>
class RootRtypeAdaptor final : public BaseWDF<T>
{
public:
    static constexpr std::size_t numPorts = sizeof...(PortTypes);
    using Matrix = std::array<std::array<T, numPorts>, numPorts>;
    using Vector = std::array<T, numPorts>;

    explicit RootRtypeAdaptor (PortTypes&... p) : ports (p...)
    {
        std::apply ([this] (auto&... port) { (port.connectToParent (this), ...); }, ports);
    }

    void calcImpedance() override { ImpedanceCalculator::calcImpedance (*this); }

    /** S[p][q] is the share of the wave arriving from port q in the wave sent to port p. */
    void setSMatrixData (const Matrix& newMatrix) noexcept { S = newMatrix; }

    /** b = S a for one root (Sample T, s (p, q) = S[p][q]) or two side by side (two lanes,
        each root's own matrix in its lane): one body, which compute runs through the ports
        and a circuit's closed form on waves of its own, bit for bit alike. */
    template <typename Sample, typename MatrixEntry>
    static std::array<Sample, numPorts> scatter (MatrixEntry&& s, const std::array<Sample, numPorts>& a) noexcept
    {
        std::array<Sample, numPorts> b;
        for (std::size_t p = 0; p < numPorts; ++p)
        {
            Sample sum {};
            for (std::size_t q = 0; q < numPorts; ++q)
                sum += s (p, q) * a[q];
            b[p] = sum;
        }
        return b;
    }

    /** One evaluation: collect the ports' reflected waves, scatter, hand each port its wave. */
    void compute() noexcept
    {
        collectIncident (std::make_index_sequence<numPorts>());
        reflectedWaves = scatter ([this] (std::size_t p, std::size_t q) { return S[p][q]; }, incidentWaves);
        handOut (std::make_index_sequence<numPorts>());
    }

    /** The waves that arrived from the ports in the last compute. */
    const Vector& getIncidentWaves() const noexcept { return incidentWaves; }

    template <std::size_t index>
    auto& port() noexcept { return std::get<index> (ports); }

private:
    template <std::size_t... index>
    void collectIncident (std::index_sequence<index...>) noexcept
    {
        ((incidentWaves[index] = std::get<index> (ports).reflected()), ...);
    }

    template <std::size_t... index>
    void handOut (std::index_sequence<index...>) noexcept
    {
        (std::get<index> (ports).incident (reflectedWaves[index]), ...);
    }

    std::tuple<PortTypes&...> ports;
    Matrix S {};
    Vector incidentWaves {};
    Vector reflectedWaves {};
};
} // namespace amp_dsp::wdft
