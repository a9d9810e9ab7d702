#pragma once

#include "dsp/AmpEngine.h"
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/chain/InputGateStage.h"
#include "dsp/chain/LevelMeter.h"
#include "dsp/chain/OversampledEngineStage.h"
#include "dsp/chain/PostFilterStage.h"

#include <memory>

namespace amp_dsp
{
/** Owns all signal state of the plug-in and runs one block through it, in place:
    input gain and gate, the oversampled engine, the cabinet, the post filters, then the
    output meter.
    Members are declared so that destruction runs post stage, loader, oversamplers and
    last the engine, which the stages point into. */
class AmpChain
{
public:
    explicit AmpChain (std::unique_ptr<AmpEngine> engineToUse);

    /** Prepares every stage for the host-rate spec (rate, block size and channels already
        limited by the caller). */
    void prepare (const juce::dsp::ProcessSpec& hostSpec);

    /** Runs the block through every stage, in place. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** With a mono input copied to both channels of a stereo block, both channels' engines
        would compute the same samples from the same state: the engine then runs on the
        first channel only, and its output is copied to the second before the cabinet,
        which then convolves a mono IR once for both channels too. */
    void setMonoInput (bool isMono) noexcept
    {
        monoInput = isMono;
        loader.setChannelsIdentical (isMono);
    }

    /** Returns every stage to its idle state without freeing anything. */
    void reset();

    /** The active oversampler's latency in host samples. Safe from any thread. */
    int getOversamplingLatency() const noexcept;

    AmpEngine* getEngine() const noexcept { return engine.get(); }
    const juce::dsp::ProcessSpec& getBaseSpec() const noexcept { return baseSpec; }
    InputGateStage& getInputStage() noexcept { return inputStage; }
    OversampledEngineStage& getEngineStage() noexcept { return stage; }
    const OversampledEngineStage& getEngineStage() const noexcept { return stage; }
    DualIRLoader& getLoader() noexcept { return loader; }
    PostFilterStage& getPostStage() noexcept { return post; }

    /** The levels after the input gain (before the gate) and after the output stage. */
    LevelMeter& getInputMeter() noexcept { return inputMeter; }
    LevelMeter& getOutputMeter() noexcept { return outputMeter; }

    /** The tuner's copy of the input, taken beside the input meter while the tuner is open. */
    TunerTap& getTunerTap() noexcept { return tunerTap; }

private:
    std::unique_ptr<AmpEngine> engine;
    int stockIndexA = 0, stockIndexB = 1;
    bool monoInput = false;
    juce::dsp::ProcessSpec baseSpec { 48000.0, 512, 2 };
    InputGateStage inputStage;
    OversampledEngineStage stage;
    DualIRLoader loader;
    PostFilterStage post;
    LevelMeter inputMeter;
    LevelMeter outputMeter;
    TunerTap tunerTap;
};
} // namespace amp_dsp
