#pragma once

#include "dsp/chain/LevelMeter.h"
#include "dsp/tuner/TunerTap.h"

#include <juce_dsp/juce_dsp.h>

namespace amp_dsp
{
/** Input gain followed by a linked stereo noise gate with hysteresis and hold, at the host
    rate. The gate opens at the threshold, closes 4 dB below it after a 35 ms hold, and is
    off altogether at the bottom of the threshold range; switched off while closed or closing,
    it first glides to full gain as it would open. */
class InputGateStage
{
public:
    void prepare (double sampleRate);
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Back to an open gate at full gain with an empty envelope; the input gain keeps its ramp. */
    void resetToIdle() noexcept;

    void setInputGainDb (float decibels) noexcept;
    void setGateThresholdDb (float decibels) noexcept;

    bool isGateOpen() const noexcept { return gate.open; }
    float getGateGain() const noexcept { return gate.gain; }

    /** Where the signal after the input gain, before the gate, is metered; none by default. */
    void setInputMeter (LevelMeter* meterToFeed) noexcept { inputMeter = meterToFeed; }

    /** Where the tuner listens, at the same point as the input meter; none by default. */
    void setTunerTap (TunerTap* tapToFeed) noexcept { tunerTap = tapToFeed; }

private:
    /** What the gate carries from sample to sample. */
    struct GateState
    {
        float envelope = 0.0f;
        float gain = 1.0f;
        int holdCounter = 0;
        bool open = true;
    };

    /** The gate's settings, fixed for a block. */
    struct GateShape
    {
        float openLevel, closeLevel;
        float envAttack, envRelease, gainAttack, gainRelease;
        int holdSamples;
        bool off;
    };

    /** The per-sample loop, once with and once without the tuner's tap, so that a closed tuner
        costs nothing per sample. The gate's state, the gain ramp and the meter's spans run in
        locals: writing the samples could otherwise alias them and force a reload each sample. */
    template <bool tapping>
    void processSamples (float* const* channels, size_t numChannels, size_t numSamples) noexcept;

    static void followEnvelope (GateState& state, const GateShape& shape, float peak) noexcept;
    static void updateGateState (GateState& state, const GateShape& shape) noexcept;
    static void glideGateGain (GateState& state, const GateShape& shape) noexcept;
    static void glideToFullGain (GateState& state, const GateShape& shape) noexcept;

    bool isGateOff() const noexcept { return gateThresholdDb <= -79.5f; }
    GateShape shape() const noexcept;

    double sampleRate = 48000.0;
    float inputGainDb = 0.0f;
    float gateThresholdDb = -80.0f;
    float gateOpenLevel = 0.0001f;
    float gateCloseLevel = 0.000063f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain;
    float envAttack = 0.9f;
    float envRelease = 0.999f;
    float gainAttack = 0.95f;
    float gainRelease = 0.999f;
    int holdSamples = 1680;
    GateState gate;
    LevelMeter* inputMeter = nullptr;
    TunerTap* tunerTap = nullptr;
};
} // namespace amp_dsp
