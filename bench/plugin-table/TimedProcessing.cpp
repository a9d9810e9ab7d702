#include "TimedProcessing.h"

namespace
{
void processInBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int length,
                      juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    for (int start = 0; start < length; start += block.getNumSamples())
    {
        const auto count = juce::jmin (block.getNumSamples(), length - start);
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, juce::jmin (c, input.getNumChannels() - 1), start, count);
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
    if (! processor.setBusesLayout (layout))
        return {};

    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    processInBlocks (processor, input, juce::jmin (input.getNumSamples(), (int) (0.5 * sampleRate)), block, midi);

    double audioSeconds = 0.0, wallSeconds = 0.0;
    while (wallSeconds < minimumSeconds)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        processInBlocks (processor, input, input.getNumSamples(), block, midi);
        wallSeconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        audioSeconds += input.getNumSamples() / sampleRate;
    }
    processor.releaseResources();
    return { wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0 };
}
