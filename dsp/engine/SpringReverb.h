#pragma once

#include <array>
#include <vector>

#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"

namespace amp_dsp
{
/** A spring tank driven from the preamp: a band-limited, softly saturated send, six
    all-passes for the dispersive chirp, three damped delay lines coupled by a Householder
    feedback matrix, and a filtered return. The delay lines are allocated once, here at
    construction; nothing is allocated later. */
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

    double getDelaySamples (int line) const noexcept { return delaySamples[(size_t) line]; }

private:
    double sampleRate = 48000.0;
    std::array<std::vector<float>, numLines> delayBuffers;
    std::array<int, numLines> writePositions {};
    std::array<double, numLines> delaySamples { 1400.0, 1780.0, 2100.0 };
    std::array<double, numLines> feedbackGains { 0.85, 0.82, 0.8 };
    std::array<double, numAllpasses> allpassCoeffs {};
    std::array<double, numAllpasses> allpassInputs {};
    std::array<double, numAllpasses> allpassOutputs {};

    wdf::WdfRcHighPass inputHighPass;
    wdf::WdfRcLowPass inputLowPass;
    wdf::WdfRcHighPass returnHighPass;
    std::array<wdf::WdfRcLowPass, numLines> dampingLowPass;
};
} // namespace amp_dsp
