/*
 * Sends each block in place through the input stage, the engine stage, the cabinet loader and the
 * post filters, and measures the result last. The constructor wires the engine, input meter and
 * tuner tap into their stages by pointer and queues a stock cabinet for both slots. Each stage
 * works on what the one before left in the block, so their order is part of the sound.
 */
#include "dsp/chain/AmpChain.h"

namespace amp_dsp
{
AmpChain::AmpChain (std::unique_ptr<AmpEngine> engineToUse)
    : engine (std::move (engineToUse))
{
    stage.setEngine (engine.get());
    inputStage.setInputMeter (&inputMeter);
    inputStage.setTunerTap (&tunerTap);
    loader.requestStockIR (DualIRLoader::Slot::A, stockIndexA);
    loader.requestStockIR (DualIRLoader::Slot::B, stockIndexB);
}

void AmpChain::prepare (const juce::dsp::ProcessSpec& hostSpec)
{
    baseSpec = hostSpec;
    inputStage.prepare (baseSpec.sampleRate);
    stage.prepare (baseSpec);
    loader.prepare (baseSpec);
    post.prepare (baseSpec);
    inputMeter.prepare (baseSpec.sampleRate);
    tunerTap.setSampleRate (baseSpec.sampleRate);
    outputMeter.prepare (baseSpec.sampleRate);
}

void AmpChain::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    inputStage.process (block);
    // A one-channel block has no second channel to fill, so it takes the other branch even when
    // the input is mono.
    if (monoInput && block.getNumChannels() == 2)
    {
        stage.process (block.getSingleChannelBlock (0));
        block.getSingleChannelBlock (1).copyFrom (block.getSingleChannelBlock (0));
    }
    else
    {
        stage.process (block);
    }
    loader.process (block);
    post.process (block);
    outputMeter.measure (block);
}

void AmpChain::reset()
{
    inputStage.resetToIdle();
    stage.reset();
    if (engine != nullptr)
        engine->reset();
    loader.reset();
    post.reset();
}

int AmpChain::getOversamplingLatency() const noexcept
{
    return stage.getLatencySamples (stage.getActiveSelection());
}
} // namespace amp_dsp
