/*
 * Measures a processor by feeding it consecutive host blocks and dividing the audio time covered
 * by the wall time spent. One helper cuts a range of the input into blocks, first for the untimed
 * warm-up and then for the timed stretches, with one block buffer reused throughout.
 */
#include "TimedProcessing.h"

namespace
{
/** Processes input samples [begin, end) in host blocks. */
void processInBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int begin, int end,
                      juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    for (int start = begin; start < end; start += block.getNumSamples())
    {
        const auto count = juce::jmin (block.getNumSamples(), end - start);
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, juce::jmin (c, input.getNumChannels() - 1), start, count);
        // Keeps the block full-sized with silence: a 24000-sample warm-up in blocks of 512 ends
        // with 448 samples and 64 zeros.
        if (count < block.getNumSamples())
            block.clear (count, block.getNumSamples() - count);
        processor.processBlock (block, midi);
    }
}
} // namespace

Speed timeProcessing (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, double sampleRate,
                      int blockSize, double minimumSeconds)
{
    const auto channels = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // A refused layout gives a speed of 0, which percentOfOneCore also turns into 0.
    if (! processor.setBusesLayout (layout))
        return {};

    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto warmUp = juce::jmin (input.getNumSamples(), (int) (0.5 * sampleRate));
    processInBlocks (processor, input, 0, warmUp, block, midi);

    // Timed in stretches of a quarter second, going on through the input (and round again).
    const auto stretch = juce::jmax (blockSize, (int) (0.25 * sampleRate) / blockSize * blockSize);
    int position = warmUp;
    double audioSeconds = 0.0, wallSeconds = 0.0;
    while (wallSeconds < minimumSeconds)
    {
        // Starts over when a full stretch no longer fits, skipping the remainder.
        if (position + stretch > input.getNumSamples())
            position = 0;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        processInBlocks (processor, input, position, position + stretch, block, midi);
        wallSeconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        audioSeconds += stretch / sampleRate;
        position += stretch;
    }
    processor.releaseResources();
    return { wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0 };
}
