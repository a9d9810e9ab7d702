#pragma once

#include <juce_dsp/juce_dsp.h>

namespace amp_dsp
{
/** The amplifier model that the chain runs between its up- and downsampler.

    It is prepared with, and processes at, the oversampled rate; every setting it
    derives from the rate follows the last prepare. Knob values arrive as 0..1.

    prepare may run on the audio thread (at an oversampling switch). It may allocate only
    for a rate or block size above those of every earlier prepare: the chain prepares it
    at its highest rate first, off the audio thread.
*/
class AmpEngine
{
public:
    virtual ~AmpEngine() = default;

    virtual void prepare (const juce::dsp::ProcessSpec& spec) = 0;
    virtual void reset() = 0;
    virtual void setParameter (unsigned int index, float value) = 0;
    virtual void process (const juce::dsp::AudioBlock<float>& block) = 0;
    virtual float getSagDb() const = 0;
    virtual const char* getEngineName() const = 0;
};
} // namespace amp_dsp
