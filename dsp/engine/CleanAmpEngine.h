#pragma once

#include <array>

#include "dsp/AmpEngine.h"
#include "dsp/engine/CleanChannel.h"
#include "dsp/engine/OpticalTremolo.h"

namespace amp_dsp
{
/** The clean 6V6 combo: per channel two triode stages around a passive tone stack and
    the volume control, a spring tank, and a power stage with feedback and rectifier sag;
    one optical tremolo and one set of knob ramps serve both channels. Double precision,
    each sample as if it ran through the whole circuit alone, though the stages run over
    chunks of frames (see CleanChannel::process). */
class CleanAmpEngine final : public AmpEngine
{
public:
    enum Knob : unsigned int { volume, treble, bass, reverb, tremSpeed, tremIntensity };
    static constexpr unsigned int numKnobs = 6;

    CleanAmpEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void setParameter (unsigned int index, float value) override;
    void process (const juce::dsp::AudioBlock<float>& block) override;
    float getSagDb() const override;
    const char* getEngineName() const override;

    /** The knob's smoothed value in the most recent sample frame. */
    float getSmoothedKnob (Knob knob) const noexcept { return knobSmoothers[knob].getCurrentValue(); }
    float getKnobTarget (Knob knob) const noexcept { return knobTargets[knob]; }

private:
    // Frames are run through the channels in chunks of this many, stage by stage.
    static constexpr size_t chunkLength = CleanChannel::chunkLength;

    /** The next numFrames frames of the knob ramps, the tremolo and the laws. */
    void nextFrames (CleanFrame* frames, size_t numFrames) noexcept;

    double sampleRate = 48000.0;
    std::array<CleanChannel, 2> channels;
    std::array<float, numKnobs> knobTargets { 0.4f, 0.55f, 0.5f, 0.25f, 0.4f, 0.0f };
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numKnobs> knobSmoothers;
    OpticalTremolo tremolo;

    // The volume law's pow only changes while the volume knob ramps.
    double lawVolume = -1.0;
    double lawVolumeGain = 0.0;
};
} // namespace amp_dsp
