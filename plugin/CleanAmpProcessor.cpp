/*
 * Supplies the clean amp's own parts to the shared plugin base: engine, parameters, editor and
 * presets. The constructor hands the layout and engine to the base, then keeps a pointer to each
 * model knob's live value. pushModelParameters reads those values and passes them, rescaled, to
 * the engine. The same parameter IDs link the layout, the pointers and the editor's knobs.
 */
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanFactoryPresets.h"
#include "plugin/CleanParameterIds.h"
#include "ui/AmpParameterIds.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "ui/AmpEditorBase.h"

CleanAmpProcessor::CleanAmpProcessor()
    : AmpPluginProcessorBase ("Velmora Clean", createParameterLayout(), std::make_unique<amp_dsp::CleanAmpEngine>())
{
    // These lookups need the parameters already registered by the base constructor. An unknown ID
    // yields null, which pushModelParameters skips.
    volume = parameters.getRawParameterValue (clean_ids::volume);
    treble = parameters.getRawParameterValue (clean_ids::treble);
    bass = parameters.getRawParameterValue (clean_ids::bass);
    reverb = parameters.getRawParameterValue (clean_ids::reverb);
    tremSpeed = parameters.getRawParameterValue (clean_ids::tremSpeed);
    tremIntensity = parameters.getRawParameterValue (clean_ids::tremIntensity);
}

CleanAmpProcessor::~CleanAmpProcessor() = default;

// Runs while the base constructor's arguments are being evaluated, so it must not depend on any
// member of the object.
juce::AudioProcessorValueTreeState::ParameterLayout CleanAmpProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Knobs run from 0 to 10 in steps of 0.05; a skew of 1 keeps the travel linear.
    const juce::NormalisableRange<float> knobRange (0.0f, 10.0f, 0.05f, 1.0f);
    // Row i takes its ID from clean_ids::all[i], so both lists must keep the same order.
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
    // Colours are matched by position, so reordering the rows would recolour the wrong parts.
    const amp_ui::AmpTheme theme {
        juce::Colour (0xff121110), // background
        juce::Colour (0xff1c1b18), // panelFill
        juce::Colour (0xffc9b896), // panelOutline
        juce::Colour (0xffd9a441), // spare1
        juce::Colour (0xffeb7a34), // accent
        juce::Colour (0xff1e1d1b), // knobBody
        juce::Colour (0xffc9b896), // knobTrack
        juce::Colour (0xfff5ebd6), // knobPointer
        juce::Colour (0xfff2e8d5), // knobText
        juce::Colour (0xffa69b87), // spare2
        juce::Colour (0xff100f0e), // cabPanelFill
    };

    const std::vector<amp_ui::AmpKnobSpec> knobs {
        { clean_ids::volume, "VOLUME", false, false, "drive of the first triode; high settings break up" },
        { clean_ids::treble, "TREBLE", false, false, "treble of the passive tone stack" },
        { clean_ids::bass, "BASS", false, false, "bass of the passive tone stack" },
        { clean_ids::reverb, "REVERB", false, false, "level of the spring tank" },
        { clean_ids::tremSpeed, "TREM SPEED", false, false, "rate of the optical tremolo" },
        { clean_ids::tremIntensity, "TREM INTENSITY", false, false, "depth of the optical tremolo; 0 switches it off" },
    };

    // Built from UTF-8 bytes: a plain literal would not carry the bullets through juce::String.
    const auto subtitle = juce::String::fromUTF8 ("6V6 Tube Clean  \xe2\x80\xa2  Mid-Scoop Passive Stack  \xe2\x80\xa2  "
                                                  "Spring Tank & Optical Pulse  \xe2\x80\xa2  Tube Rectifier Sag");

    // The caller takes ownership of the editor, which refers back to this processor.
    return new amp_ui::AmpEditorBase (*this, "VELMORA CLEAN", subtitle, theme, knobs);
}

void CleanAmpProcessor::pushModelParameters()
{
    auto* engine = chain.getEngine();
    if (engine == nullptr)
        return;

    // The position here is the index the engine receives, from 0 for volume to 5 for tremolo
    // intensity, so reordering would send values to the wrong controls.
    std::atomic<float>* const knobs[] = { volume, treble, bass, reverb, tremSpeed, tremIntensity };
    // Multiplying by 0.1 maps the knob range to 0..1: the default volume of 4.2 arrives as about
    // 0.42.
    for (unsigned int index = 0; index < std::size (knobs); ++index)
        if (knobs[index] != nullptr)
            engine->setParameter (index, knobs[index]->load() * 0.1f);
}

amp_ui::presets::PresetCatalogue CleanAmpProcessor::getPresetCatalogue() const
{
    return { cleanFactoryPresets(), cleanUserPresetFolder() };
}

// JUCE calls this factory for each plugin instance and owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CleanAmpProcessor();
}
