#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <vector>

#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp
{
/** A spring tank driven from the preamp: a band-limited, softly saturated send, six
    all-passes for the dispersive chirp, three damped delay lines coupled by a Householder
    feedback matrix, and a filtered return. The delay lines are allocated at construction
    for rates up to about 1.1 MHz; a prepare at a rate that needs longer lines grows them
    (allocating), so that every line has its designed length at every rate. Any other
    prepare, and all processing, allocates nothing.

    Two tanks prepared at the same rate can run side by side (run<2>), both channels'
    arithmetic in one pass; each tank then holds exactly the state and gives exactly the
    output it would have run alone. */
class SpringReverb
{
public:
    static constexpr int numLines = 3;
    static constexpr int numAllpasses = 6;
    static constexpr int initialBufferLength = 49152;

    SpringReverb();

    void prepare (double newSampleRate);
    void reset() noexcept;

    /** Takes the send signal, returns the tank's return. */
    double processSample (double x) noexcept;

    /** processSample over numSamples sends (in place: sends become returns) of one tank, or
        of two side by side in two lanes (two tanks prepared at different rates run one after
        the other). */
    template <size_t numTanks>
    static void run (const std::array<SpringReverb*, numTanks>& tanks, const std::array<double*, numTanks>& samples,
                     size_t numSamples) noexcept;

    double getDelaySamples (int line) const noexcept { return delaySamples[(size_t) line]; }
    int getBufferLength() const noexcept { return bufferLength; }

private:
    /** Everything of the tank's signal state except the delay lines. */
    template <typename Sample>
    struct TankState
    {
        Sample inputHighPass {}, inputLowPass {}, returnHighPass {};
        std::array<Sample, numLines> damping {};
        std::array<Sample, numAllpasses> allpassInputs {}, allpassOutputs {};

        template <typename Self>
        static auto tie (Self& s) noexcept
        {
            return std::tie (s.inputHighPass, s.inputLowPass, s.returnHighPass, s.damping, s.allpassInputs,
                             s.allpassOutputs);
        }
    };

    template <size_t numTanks>
    struct Lines;

    /** Runs a span of sends (in place: sends become returns) in passes: the lines' reads,
        the send filters beside the lines' damping and the return, the send's tanh, the
        all-passes, the mixing of the send into the lines, then the tanh of every write.
        Within a span no read reaches a sample written in it (the span is at most
        the shortest line's whole delay), so the passes give what sample-by-sample steps
        would, and the tanh of different samples, independent of one another, overlap in
        the processor. */
    template <typename Sample, typename Tanks>
    void runSpan (Sample* samples, size_t length, TankState<Sample>& state, Tanks& tanks) const noexcept;

    /** The longest span runSpan may take at this rate. */
    size_t spanLimit() const noexcept;

    /** The line's outputs for the `length` samples from its write position on, each at
        `stride` doubles from the one before (so one tank of a pair fills its lane). */
    void readLine (size_t line, size_t length, double* outputs, size_t stride) const noexcept;
    /** Writes `length` values, taken at `stride` doubles apart, from the write position on. */
    void writeLine (size_t line, size_t length, const double* values, size_t stride) noexcept;
    void advanceLines (int samples) noexcept;
    void growLinesFor (double rate);

    static constexpr size_t maxSpan = 32;

    double sampleRate = 48000.0;
    int bufferLength = initialBufferLength;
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
