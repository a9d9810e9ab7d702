#pragma once

#include "dsp/chain/AmpChain.h"
#include "dsp/chain/LatencyMatchedBypass.h"
#include "dsp/chain/OutputMute.h"
#include "ui/OversamplingLatencyFollower.h"
#include "ui/UndoHistory.h"
#include "ui/presets/ABCompare.h"
#include "ui/presets/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace amp_ui
{
/** What every amp model shares: the parameter tree, the signal chain, the host-facing
    lifecycle, the saved state and the reaction to parameter changes. A concrete model
    adds its knobs, its engine and its editor description. */
class AmpPluginProcessorBase : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener
{
public:
    AmpPluginProcessorBase (const juce::String& name,
                            juce::AudioProcessorValueTreeState::ParameterLayout layout,
                            std::unique_ptr<amp_dsp::AmpEngine> engine);
    ~AmpPluginProcessorBase() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The host's bypass: the input delayed by the reported latency, crossfaded on a toggle. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override = 0;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The saved state's XML, as getStateInformation wraps it. */
    std::unique_ptr<juce::XmlElement> createStateXml();

    /** Restores parameters and IR slots from a saved state's XML; setStateInformation comes
        here once the data passed its checks. Each slot is requested again only when its
        source changed (another stock cabinet, another file, or the same file with other
        audio), so that restoring what plays leaves the sound untouched. False, with nothing
        changed, when the XML is not this plug-in's state. */
    bool restoreFromXml (const juce::XmlElement& xml);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Hands the model's own knobs to the engine; called once per block and in prepare. */
    virtual void pushModelParameters() = 0;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Adds the twelve parameters every model has, after the model's own. */
    static void addBaseParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);

    juce::AudioProcessorValueTreeState& getValueTree() noexcept { return parameters; }
    amp_dsp::AmpChain& getChain() noexcept { return chain; }
    amp_dsp::DualIRLoader& getIRLoader() noexcept { return chain.getLoader(); }
    float getSagDb() const noexcept { return sagDb.load (std::memory_order_relaxed); }

    /** The preset the current setting came from, empty when none is known; the saved state
        keeps it. Safe from any thread: some hosts save state away from the message thread. */
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    /** The model's factory presets and its users' preset folder; none by default. */
    virtual presets::PresetCatalogue getPresetCatalogue() const;
    /** The editor's size as a scale of its 940 x 560 layout; kept in the saved state. */
    float getEditorScale() const noexcept { return editorScale.load(); }
    void setEditorScale (float scale) noexcept;

    /** The A/B pair of settings the editor compares; kept in the saved state. */
    presets::ABCompare& getABCompare() noexcept { return abCompare; }

    /** The editor's edits, to undo and redo; it outlives the editor, not the processor. */
    UndoHistory& getUndoHistory() noexcept { return undoHistory; }

    /** The tuner's A4, 415 to 466 Hz; kept in the saved state (not in presets). */
    float getTunerReferenceHz() const noexcept { return tunerReferenceHz.load(); }
    void setTunerReferenceHz (float hz) noexcept;

    /** The tuner's mute: silences the output, with a short fade, while it is on. Not saved,
        so that a project never opens silent. */
    void setTunerMute (bool shouldMute) noexcept { tunerMute.setMuted (shouldMute); }
    bool isTunerMuted() const noexcept { return tunerMute.isMuted(); }

    /** The folder the IR file chooser opened last; the next browse starts there. */
    const juce::File& getLastIRFolder() const noexcept { return lastIRFolder; }
    void setLastIRFolder (const juce::File& folder) { lastIRFolder = folder; }

protected:
    juce::AudioProcessorValueTreeState parameters;
    amp_dsp::AmpChain chain;

private:
    void renderBlock (juce::AudioBuffer<float>& buffer, bool bypassed);
    void processChain (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept;
    int maximumOversamplingLatency() const noexcept;
    amp_dsp::OversampledEngineStage::Selection parameterSelection() const noexcept;
    void readFrameworkParameters();
    void prepareChannels (juce::AudioBuffer<float>& buffer) const;
    void postLatencyReport();

    juce::String modelName;
    std::shared_ptr<std::atomic<bool>> aliveFlag;
    std::atomic<float> sagDb { 0.0f };
    std::atomic<bool> restoringState { false };
    mutable juce::SpinLock presetNameLock;
    juce::String presetName { presets::defaultPresetName };
    std::atomic<float> editorScale { 1.0f };
    std::atomic<float> tunerReferenceHz { 440.0f };
    juce::File lastIRFolder; // message thread only
    presets::ABCompare abCompare { *this };
    UndoHistory undoHistory { *this };

    std::atomic<float>* inputGain = nullptr;
    std::atomic<float>* gateThreshold = nullptr;
    std::atomic<float>* osFactor = nullptr;
    std::atomic<float>* osMode = nullptr;
    std::atomic<float>* cabBypass = nullptr;
    std::atomic<float>* irBlend = nullptr;
    std::atomic<float>* irPhaseInvert = nullptr;
    std::atomic<float>* irAStock = nullptr;
    std::atomic<float>* irBStock = nullptr;
    std::atomic<float>* postHpf = nullptr;
    std::atomic<float>* postLpf = nullptr;
    std::atomic<float>* outputLevel = nullptr;

    amp_dsp::LatencyMatchedBypass bypass;
    amp_dsp::OutputMute tunerMute;

    // After the chain, which it watches, so that it stops first.
    OversamplingLatencyFollower latencyFollower { *this, chain };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpPluginProcessorBase)
};
} // namespace amp_ui
