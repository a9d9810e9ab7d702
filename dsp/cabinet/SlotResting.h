#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** A slot whose output is multiplied by exactly zero (B at blend 0, A at blend 1, both while
    bypassed) rests: its engines do not run. It rests only while its IR at the processing rate
    is at most this long, since the block in which it is needed again also convolves the IR's
    length of history, in pieces of the host block. With 64-sample blocks at 48 kHz that block
    takes a sixth of its time for 2048 taps, a third for 4096 and four fifths for 8192 (two
    thirds for 4096 taps at 96 kHz); this bound takes in the stock cabinets up to 96 kHz and
    keeps the spike clear of a dropout. Longer IRs run always. */
constexpr int maxRestingIRLength = 4096;

/** How much of the dry history a rested engine is fed to be up to date again: all that its
    output still depends on, the IR's length, plus what its partitions hold beyond that. A
    non-uniform engine with a 256-sample head keeps up to three 256-sample blocks of its tail
    partitions (the partial block, its one-block delay and the overlap) and up to four of its
    head blocks (the host block rounded up to a power of two). Feeding it that much writes
    over everything it held before, so its output from then on is that of an engine that
    never stopped, without a reset (which posts to the engines' message queue, the worker's
    to post to). */
inline int primingLength (int irLength, int blockSize)
{
    const auto headBlock = juce::jmax (256, juce::nextPowerOfTwo (blockSize));
    return juce::jmax (irLength + 4 * 256, 4 * headBlock);
}
} // namespace amp_dsp
