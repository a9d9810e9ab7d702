#include "ui/AmpPluginProcessorBase.h"
#include "ui/AmpParameterIds.h"

namespace amp_ui
{
namespace
{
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
}

AmpPluginProcessorBase::~AmpPluginProcessorBase()
{
    // Queued message-thread callbacks hold the flag and must find it false.
    aliveFlag->store (false);

    for (auto* id : listenedParameterIds)
        parameters.removeParameterListener (id, this);
}

const juce::String AmpPluginProcessorBase::getName() const { return modelName; }

void AmpPluginProcessorBase::prepareToPlay (double, int)
{
    readFrameworkParameters();
    pushModelParameters();
}

void AmpPluginProcessorBase::releaseResources() {}

void AmpPluginProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    readFrameworkParameters();
    pushModelParameters();

    auto* engine = chain.getEngine();
    sagDb.store (engine != nullptr ? engine->getSagDb() : 0.0f, std::memory_order_relaxed);
}

void AmpPluginProcessorBase::readFrameworkParameters() {}

void AmpPluginProcessorBase::parameterChanged (const juce::String&, float) {}

double AmpPluginProcessorBase::getTailLengthSeconds() const { return 2.5; }
bool AmpPluginProcessorBase::acceptsMidi() const { return false; }
bool AmpPluginProcessorBase::producesMidi() const { return false; }
bool AmpPluginProcessorBase::hasEditor() const { return true; }

int AmpPluginProcessorBase::getNumPrograms() { return 1; }
int AmpPluginProcessorBase::getCurrentProgram() { return 0; }
void AmpPluginProcessorBase::setCurrentProgram (int) {}
const juce::String AmpPluginProcessorBase::getProgramName (int) { return "Default"; }
void AmpPluginProcessorBase::changeProgramName (int, const juce::String&) {}

bool AmpPluginProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto isMonoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    return isMonoOrStereo (layouts.getMainInputChannelSet())
        && isMonoOrStereo (layouts.getMainOutputChannelSet());
}
} // namespace amp_ui
