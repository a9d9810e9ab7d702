/*
 * Runs the signal chain on the host's blocks and carries parameter changes into it. Continuous
 * settings are read from the tree's atomics in prepareToPlay and again at each block, while stock
 * cabinet choices reach the loader through parameterChanged. Normal and bypassed playback share
 * renderBlock, which fills the channels, runs the chain in pieces, mixes in the delayed dry signal
 * and applies the tuner mute last. Latency is set in prepareToPlay and afterwards reported through
 * the latency follower.
 */
#include "ui/AmpPluginProcessorBase.h"
#include "dsp/UsableSampleRate.h"
#include "ui/AmpParameterIds.h"
#include "ui/EditorScale.h"
#include "dsp/tuner/ChromaticNote.h"

namespace amp_ui
{
namespace
{
    // The constructor registers and the destructor removes exactly these, so both loop over the
    // one list. The other shared parameters need no listener because each block reads them.
    const char* const listenedParameterIds[] = { ids::irAStock, ids::irBStock, ids::osFactor, ids::osMode };
}

AmpPluginProcessorBase::AmpPluginProcessorBase (const juce::String& name,
                                                juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                                std::unique_ptr<amp_dsp::AmpEngine> engine)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "KESTRUNE_STATE", std::move (layout)),
      chain (std::move (engine)),
      modelName (name),
      aliveFlag (std::make_shared<std::atomic<bool>> (true))
{
    // The lookup by ID is done once here, so that the audio thread only loads atomics. An ID
    // missing from the layout gives a null pointer, which the readers check for. The pointers stay
    // valid as long as the tree does.
    inputGain = parameters.getRawParameterValue (ids::inputGain);
    gateThreshold = parameters.getRawParameterValue (ids::gateThreshold);
    osFactor = parameters.getRawParameterValue (ids::osFactor);
    osMode = parameters.getRawParameterValue (ids::osMode);
    cabBypass = parameters.getRawParameterValue (ids::cabBypass);
    irBlend = parameters.getRawParameterValue (ids::irBlend);
    irPhaseInvert = parameters.getRawParameterValue (ids::irPhaseInvert);
    irAStock = parameters.getRawParameterValue (ids::irAStock);
    irBStock = parameters.getRawParameterValue (ids::irBStock);
    postHpf = parameters.getRawParameterValue (ids::postHpf);
    postLpf = parameters.getRawParameterValue (ids::postLpf);
    outputLevel = parameters.getRawParameterValue (ids::outputLevel);

    for (auto* id : listenedParameterIds)
        parameters.addParameterListener (id, this);

    latencyFollower.start();
}

AmpPluginProcessorBase::~AmpPluginProcessorBase()
{
    // Queued message-thread callbacks hold the flag and must find it false.
    aliveFlag->store (false);
    // The follower watches the chain and refers to this object, so it stops while both are still
    // whole.
    latencyFollower.stop();

    for (auto* id : listenedParameterIds)
        parameters.removeParameterListener (id, this);
}

const juce::String AmpPluginProcessorBase::getName() const { return modelName; }

juce::String AmpPluginProcessorBase::getPresetName() const
{
    // The string is copied under the lock, so that a reader on another thread cannot meet it
    // halfway through setPresetName's assignment.
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    return presetName;
}

void AmpPluginProcessorBase::setPresetName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    presetName = name;
}

presets::PresetCatalogue AmpPluginProcessorBase::getPresetCatalogue() const { return {}; }

void AmpPluginProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Host values are brought into a workable range first: a block size of 32 is prepared as 64,
    // and a channel count of 0 as 1.
    const juce::dsp::ProcessSpec baseSpec {
        amp_dsp::usableSampleRate (sampleRate),
        (juce::uint32) juce::jmax (maximumExpectedSamplesPerBlock, 64),
        (juce::uint32) juce::jlimit (1, 2, getTotalNumOutputChannels()),
    };

    readFrameworkParameters();
    pushModelParameters();
    chain.setMonoInput (getTotalNumInputChannels() == 1);
    chain.prepare (baseSpec);
    // The latency is read only after prepare, when the chain has been set up with the parameters
    // handed over above.
    setLatencySamples (chain.getOversamplingLatency());
    bypass.prepare (baseSpec.sampleRate, maximumOversamplingLatency(), (int) baseSpec.maximumBlockSize, (int) baseSpec.numChannels);
    tunerMute.prepare (baseSpec.sampleRate);
}

// Takes the longest latency over every factor and mode, not just the selected pair, so that the
// bypass is prepared for a switch made during playback.
int AmpPluginProcessorBase::maximumOversamplingLatency() const noexcept
{
    const auto& stage = chain.getEngineStage();
    int latency = 0;
    for (int factor = 0; factor < amp_dsp::OversampledEngineStage::numFactors; ++factor)
        for (int mode = 0; mode < amp_dsp::OversampledEngineStage::numModes; ++mode)
            latency = juce::jmax (latency, stage.getLatencySamples ({ factor, mode }));
    return latency;
}

void AmpPluginProcessorBase::releaseResources()
{
    chain.reset();
    bypass.reset();
}

void AmpPluginProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { renderBlock (buffer, false); }

void AmpPluginProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { renderBlock (buffer, true); }

void AmpPluginProcessorBase::renderBlock (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    // Decaying filter and reverb-like tails can reach denormal values, which are slow to compute;
    // they count as zero until this scope ends.
    juce::ScopedNoDenormals noDenormals;

    // An offline render must hear the cabinet it asked for, not the one still loading.
    if (isNonRealtime())
        chain.getLoader().waitForPendingLoads (10000);

    // The chain works in place on the output channels, so they must hold valid input before it
    // runs.
    prepareChannels (buffer);
    readFrameworkParameters();
    pushModelParameters();

    // The buffer can hold more channels than there are outputs, as with stereo in and mono out,
    // where only channel 0 is processed.
    const auto numChannels = juce::jmin (getTotalNumOutputChannels(), 2, buffer.getNumChannels());
    if (numChannels > 0)
    {
        const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels, 0,
                                                  (size_t) buffer.getNumSamples());
        processChain (block, bypassed);
        // The mute comes after the bypass mix, so it silences the dry signal as well.
        tunerMute.process (block);
    }

    auto* engine = chain.getEngine();
    // A single reading with no other data depending on it, so relaxed order is enough. Without an
    // engine it reads 0.
    sagDb.store (engine != nullptr ? engine->getSagDb() : 0.0f, std::memory_order_relaxed);
}

void AmpPluginProcessorBase::processChain (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    const auto maxPiece = (size_t) bypass.getMaxPieceSize();
    if (maxPiece == 0)   // never prepared
    {
        chain.process (block);
        return;
    }

    // The chain runs on while bypassed, so that leaving the bypass fades back into the sound
    // as it is now, and an oversampling change is made (and reported) as usual; an empty
    // block runs through once, as it switches the oversampler too.
    size_t start = 0;
    do
    {
        // With pieces of at most 512 samples, a block of 1200 runs as 512, 512 and 176. The start
        // then moves to 1536, past the end, and the loop stops.
        const auto piece = block.getSubBlock (start, juce::jmin (maxPiece, block.getNumSamples() - start));
        // The dry copy must be taken first, as the chain overwrites the piece in place.
        bypass.captureDry (piece);
        chain.process (piece);
        // The latency is asked for after the chain has run, since that run may have switched the
        // oversampling.
        bypass.mix (piece, chain.getOversamplingLatency(), bypassed);
        start += maxPiece;
    } while (start < block.getNumSamples());
}

void AmpPluginProcessorBase::prepareChannels (juce::AudioBuffer<float>& buffer) const
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    if (numInputs == 1 && numOutputs == 2)
    {
        // A buffer flagged as cleared is silent in both channels already, so there is nothing to
        // copy.
        if (numSamples > 0 && ! buffer.hasBeenCleared())
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        return;
    }

    // Output channels without an input of their own may arrive with leftover data. With two inputs
    // and two outputs the loop does nothing.
    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);
}

void AmpPluginProcessorBase::readFrameworkParameters()
{
    // Switches are stored as floats, 0 for off and 1 for on.
    const auto isOn = [] (const std::atomic<float>* value) { return value->load() >= 0.5f; };
    auto& input = chain.getInputStage();
    auto& stage = chain.getEngineStage();
    auto& loader = chain.getLoader();
    auto& post = chain.getPostStage();

    if (inputGain != nullptr)
        input.setInputGainDb (inputGain->load());
    if (gateThreshold != nullptr)
        input.setGateThresholdDb (gateThreshold->load());

    // This only requests the selection; the chain makes the switch as it processes.
    stage.setRequestedSelection (parameterSelection());

    if (cabBypass != nullptr)
        loader.setCabBypass (isOn (cabBypass));
    if (irBlend != nullptr)
        loader.setBlend (irBlend->load());
    if (irPhaseInvert != nullptr)
        loader.setPhaseInvertB (isOn (irPhaseInvert));

    if (postHpf != nullptr)
        post.setHighPassFrequency (postHpf->load());
    if (postLpf != nullptr)
        post.setLowPassFrequency (postLpf->load());
    if (outputLevel != nullptr)
        post.setOutputLevelDb (outputLevel->load());
}

// A choice parameter's raw value is its index as a float, so 1.0 becomes factor index 1. The audio
// path and the latency report after a restore both use this, and so agree on the selection.
amp_dsp::OversampledEngineStage::Selection AmpPluginProcessorBase::parameterSelection() const noexcept
{
    amp_dsp::OversampledEngineStage::Selection selection;
    if (osFactor != nullptr)
        selection.factorIndex = (int) osFactor->load();
    if (osMode != nullptr)
        selection.mode = (int) osMode->load();
    return selection;
}

// Runs on whichever thread changed the parameter, possibly the audio thread. The value arrives in
// the parameter's own units, so for a stock cabinet it is already the index.
void AmpPluginProcessorBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A restore requests each IR slot once and reports the latency itself, after the tree.
    if (restoringState.load())
        return;

    if (parameterID == ids::irAStock)
        chain.getLoader().requestStockIR (amp_dsp::DualIRLoader::Slot::A, (int) newValue);
    else if (parameterID == ids::irBStock)
        chain.getLoader().requestStockIR (amp_dsp::DualIRLoader::Slot::B, (int) newValue);
    else if (parameterID == ids::osFactor || parameterID == ids::osMode)
        postLatencyReport();
}

void AmpPluginProcessorBase::postLatencyReport()
{
    // Posting allocates and locks, which the audio thread (host automation) must not do;
    // there the follower reports once the block has made the switch.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    // The lambda holds its own share of the flag, which therefore outlives the processor; the flag
    // must be checked before anything is reached through this.
    juce::MessageManager::callAsync ([alive = aliveFlag, this]
    {
        if (! alive->load())
            return;
        latencyFollower.reportNow();
    });
}

void AmpPluginProcessorBase::setTunerReferenceHz (float hz) noexcept
{
    // A value outside the range moves to the nearest limit here, whereas restoreFromXml ignores
    // one and keeps the current reference.
    tunerReferenceHz.store (amp_dsp::tuner_reference::clamped (hz));
}

void AmpPluginProcessorBase::setEditorScale (float scale) noexcept { editorScale.store (editor_scale::clampScale (scale)); }

double AmpPluginProcessorBase::getTailLengthSeconds() const { return 2.5; }
bool AmpPluginProcessorBase::acceptsMidi() const { return false; }
bool AmpPluginProcessorBase::producesMidi() const { return false; }
bool AmpPluginProcessorBase::hasEditor() const { return true; }

// One fixed program, since some hosts cope badly with a count of 0.
int AmpPluginProcessorBase::getNumPrograms() { return 1; }
int AmpPluginProcessorBase::getCurrentProgram() { return 0; }
void AmpPluginProcessorBase::setCurrentProgram (int) {}
const juce::String AmpPluginProcessorBase::getProgramName (int) { return "Default"; }
void AmpPluginProcessorBase::changeProgramName (int, const juce::String&) {}

bool AmpPluginProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    // Input and output are checked separately, so mono to stereo and stereo to mono pass too,
    // while a disabled main bus is refused.
    return isMonoOrStereo (layouts.getMainInputChannelSet())
        && isMonoOrStereo (layouts.getMainOutputChannelSet());
}
} // namespace amp_ui
