#pragma once

#include "dsp/AmpEngine.h"

namespace amp_dsp
{
/** The clean 6V6 combo. (Circuit stages follow; for now the block passes unchanged.) */
class CleanAmpEngine final : public AmpEngine
{
public:
    enum Knob : unsigned int { volume, treble, bass, reverb, tremSpeed, tremIntensity };

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void setParameter (unsigned int index, float value) override;
    void process (const juce::dsp::AudioBlock<float>& block) override;
    float getSagDb() const override;
    const char* getEngineName() const override;

private:
    double sampleRate = 48000.0;
};
} // namespace amp_dsp
