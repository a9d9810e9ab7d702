#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** A slot whose output is multiplied by exactly zero (B at blend 0, A at blend 1, both while
    bypassed) rests: its engines do not run. The block in which it is needed again also
    convolves the IR's length of history (and a little more, see `primingLength`), in pieces
    of the prepared block size, at about the cost of one block of the slot per block of
    history. So a slot rests only while its IR at the processing rate is at most 4096 taps
    (the stock cabinets up to 96 kHz) and at most 32 prepared blocks: with 64-sample blocks
    that block then takes a sixth of its time at 48 kHz and a third at 96 kHz, against a
    third and two thirds for 4096 taps and four fifths at 48 kHz for 8192. Longer IRs run
    always. */
constexpr int maxRestingIRLength = 4096;

inline int longestRestingIR (int blockSize) { return juce::jmin (maxRestingIRLength, 32 * blockSize); }

/** How much of the dry history a rested engine is fed to be up to date again. Its output
    depends on the last `irLength` samples of input, but its partitions hold a little more:
    the 256-sample tail partitions up to three blocks beyond the IR (the partial block, a
    one-block delay and the overlap), the head up to four of its own blocks (the host block
    rounded up to a power of two, at least 256). Feeding all of that writes over whatever the
    engine held when it rested, so that not even a NaN or a much louder past is left in it,
    and its output from then on is that of an engine that never stopped, up to rounding. No
    reset is needed, which would post to the engines' message queue: a queue for one writer
    at a time, which the worker writes to whenever it builds. */
inline int primingLength (int irLength, int blockSize)
{
    const auto headBlock = juce::jmax (256, juce::nextPowerOfTwo (blockSize));
    return juce::jmax (irLength + 4 * 256, 4 * headBlock);
}
} // namespace amp_dsp
