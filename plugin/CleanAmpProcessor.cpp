#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanParameterIds.h"
#include "ui/AmpParameterIds.h"
#include "dsp/engine/CleanAmpEngine.h"

CleanAmpProcessor::CleanAmpProcessor()
    : AmpPluginProcessorBase ("Velmora Clean", createParameterLayout(), std::make_unique<amp_dsp::CleanAmpEngine>())
{
    volume = parameters.getRawParameterValue (clean_ids::volume);
    treble = parameters.getRawParameterValue (clean_ids::treble);
    bass = parameters.getRawParameterValue (clean_ids::bass);
    reverb = parameters.getRawParameterValue (clean_ids::reverb);
    tremSpeed = parameters.getRawParameterValue (clean_ids::tremSpeed);
    tremIntensity = parameters.getRawParameterValue (clean_ids::tremIntensity);
}

CleanAmpProcessor::~CleanAmpProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout CleanAmpProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const juce::NormalisableRange<float> knobRange (0.0f, 10.0f, 0.05f, 1.0f);
    const std::pair<const char*, float> knobs[] = {
        { "Volume", 4.2f }, { "Treble", 5.8f }, { "Bass", 5.0f },
        { "Reverb", 2.5f }, { "Trem Speed", 4.5f }, { "Trem Intensity", 0.0f },
    };
    for (size_t i = 0; i < std::size (knobs); ++i)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { clean_ids::all[i], amp_ui::ids::parameterVersion },
            knobs[i].first, knobRange, knobs[i].second));

    addBaseParameters (layout);
    return layout;
}

juce::AudioProcessorEditor* CleanAmpProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void CleanAmpProcessor::pushModelParameters()
{
    auto* engine = chain.getEngine();
    if (engine == nullptr)
        return;

    std::atomic<float>* const knobs[] = { volume, treble, bass, reverb, tremSpeed, tremIntensity };
    for (unsigned int index = 0; index < std::size (knobs); ++index)
        if (knobs[index] != nullptr)
            engine->setParameter (index, knobs[index]->load() * 0.1f);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CleanAmpProcessor();
}
