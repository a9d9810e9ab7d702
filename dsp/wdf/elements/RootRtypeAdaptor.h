#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "dsp/math/Lanes2.h"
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

    /** One evaluation: collect the ports' reflected waves, scatter, hand each port its wave. */
    void compute() noexcept
    {
        collectIncident (std::make_index_sequence<numPorts>());
        for (std::size_t p = 0; p < numPorts; ++p)
        {
            T sum = (T) 0;
            for (std::size_t q = 0; q < numPorts; ++q)
                sum += S[p][q] * incidentWaves[q];
            reflectedWaves[p] = sum;
        }
        handOut (std::make_index_sequence<numPorts>());
    }

    /** compute() for two roots at once (double samples only), each scattering with its own
        matrix in two lanes; each root's waves are bit for bit its own compute(). */
    static void computePair (RootRtypeAdaptor& first, RootRtypeAdaptor& second) noexcept
    {
        first.collectIncident (std::make_index_sequence<numPorts>());
        second.collectIncident (std::make_index_sequence<numPorts>());
        for (std::size_t p = 0; p < numPorts; ++p)
        {
            auto sum = math::lanes2 (0.0);
            for (std::size_t q = 0; q < numPorts; ++q)
                sum += math::lanes2 (first.S[p][q], second.S[p][q]) * math::lanes2 (first.incidentWaves[q], second.incidentWaves[q]);
            first.reflectedWaves[p] = sum[0];
            second.reflectedWaves[p] = sum[1];
        }
        first.handOut (std::make_index_sequence<numPorts>());
        second.handOut (std::make_index_sequence<numPorts>());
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
