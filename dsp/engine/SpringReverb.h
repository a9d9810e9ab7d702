#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/wdf/elements/Lanes2.h"

namespace amp_dsp
{
/** A spring tank driven from the preamp: a band-limited, softly saturated send, six
    all-passes for the dispersive chirp, three damped delay lines coupled by a Householder
    feedback matrix, and a filtered return. The delay lines are allocated once, here at
    construction; nothing is allocated later.

    Two tanks prepared at the same rate can run side by side (processPair), both channels'
    arithmetic in one pass; each tank then holds exactly the state and gives exactly the
    output it would have run alone. */
class SpringReverb
{
public:
    static constexpr int numLines = 3;
    static constexpr int numAllpasses = 6;
    static constexpr int bufferLength = 49152;

    SpringReverb();

    void prepare (double newSampleRate);
    void reset() noexcept;

    /** Takes the send signal, returns the tank's return. */
    double processSample (double x) noexcept;

    /** Runs two tanks over numSamples sends each (in place: sends become returns). Tanks
        prepared at different rates are run one after the other. */
    static void processPair (SpringReverb& first, SpringReverb& second, double* firstSamples, double* secondSamples,
                             size_t numSamples) noexcept;

    double getDelaySamples (int line) const noexcept { return delaySamples[(size_t) line]; }

private:
    /** Everything of the tank's signal state except the delay lines. */
    template <typename Sample>
    struct TankState
    {
        Sample inputHighPass {}, inputLowPass {}, returnHighPass {};
        std::array<Sample, numLines> damping {};
        std::array<Sample, numAllpasses> allpassInputs {}, allpassOutputs {};
    };

    struct OneTank;
    struct TwoTanks;

    template <typename Sample, typename Tanks>
    Sample step (Sample x, TankState<Sample>& state, Tanks& tanks) const noexcept;

    double readLine (size_t line) const noexcept;
    void writeLine (size_t line, float value) noexcept;

    double sampleRate = 48000.0;
    std::array<std::vector<float>, numLines> delayBuffers;
    std::array<int, numLines> writePositions {};
    std::array<double, numLines> delaySamples { 1400.0, 1780.0, 2100.0 };
    std::array<int, numLines> wholeDelays {};
    std::array<double, numLines> fractionalDelays {};
    std::array<double, numLines> feedbackGains { 0.85, 0.82, 0.8 };
    std::array<double, numAllpasses> allpassCoeffs {};
    TankState<double> state;

    // The filters give their coefficients; their signal state lives in `state`.
    wdf::WdfRcHighPass inputHighPass;
    wdf::WdfRcLowPass inputLowPass;
    wdf::WdfRcHighPass returnHighPass;
    std::array<wdf::WdfRcLowPass, numLines> dampingLowPass;
};
} // namespace amp_dsp
