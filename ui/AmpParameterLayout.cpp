/*
 * Builds the parameters that the amp models share: addBaseParameters appends gain, gate,
 * oversampling, cabinet and post-filter controls to the layout it is given, with small helpers for
 * IDs, skewed ranges and choices. The processor's constructor looks the same IDs up again, so an
 * ID dropped here would leave it with a null pointer.
 */
#include "ui/AmpParameterIds.h"
#include "ui/AmpPluginProcessorBase.h"
#include "dsp/cabinet/StockCabinetNames.h"

namespace amp_ui
{
namespace
{
    juce::ParameterID pid (const char* id) { return { id, ids::parameterVersion }; }

    // The centre must lie strictly between start and end; it lands at the middle of the control's
    // travel. For 40 to 200 with centre 90, the centre is 50/160 = 0.3125 of the span, which gives
    // a skew of about 0.6, as 0.3125^0.6 is about 0.5.
    juce::NormalisableRange<float> rangeWithCentre (float start, float end, float step, float centre)
    {
        juce::NormalisableRange<float> range (start, end, step);
        range.setSkewForCentre (centre);
        return range;
    }

    std::unique_ptr<juce::AudioParameterFloat> floatParam (const char* id, const char* name,
                                                           juce::NormalisableRange<float> range,
                                                           float defaultValue, const char* label = "")
    {
        return std::make_unique<juce::AudioParameterFloat> (
            pid (id), name, range, defaultValue, juce::AudioParameterFloatAttributes().withLabel (label));
    }

    // A name's position is the index that parameterChanged passes to the loader, and that index is
    // what a project saves, so reordering the names changes what saved projects select.
    juce::StringArray stockCabinetChoices()
    {
        juce::StringArray names;
        for (auto* name : amp_dsp::stockCabinetNames)
            names.add (name);
        return names;
    }
} // namespace

void AmpPluginProcessorBase::addBaseParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    const juce::NormalisableRange<float> gainRange (-24.0f, 24.0f, 0.1f);

    layout.add (floatParam (ids::inputGain, "Input Gain", gainRange, 0.0f, "dB"));
    layout.add (floatParam (ids::gateThreshold, "Noise Gate", { -80.0f, -20.0f, 0.5f }, -80.0f, "dB"));
    // The default is an index: 1 selects "4x".
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (ids::osFactor), "Oversampling",
                                                              juce::StringArray { "2x", "4x", "8x" }, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        pid (ids::osMode), "AA Filter", juce::StringArray { "IIR (Min-Phase)", "Linear Phase" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (ids::cabBypass), "Cab Bypass", false));
    layout.add (floatParam (ids::irBlend, "IR Blend", { 0.0f, 1.0f, 0.001f }, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (ids::irPhaseInvert), "IR B Phase Invert", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (ids::irAStock), "IR A Stock Cab",
                                                              stockCabinetChoices(), 0));
    // Slot B starts on the second cabinet, so the list needs at least two names.
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (ids::irBStock), "IR B Stock Cab",
                                                              stockCabinetChoices(), 1));
    layout.add (floatParam (ids::postHpf, "Post HPF", rangeWithCentre (40.0f, 200.0f, 0.5f, 90.0f), 80.0f, "Hz"));
    layout.add (floatParam (ids::postLpf, "Post LPF", rangeWithCentre (3000.0f, 18000.0f, 10.0f, 8000.0f), 12000.0f, "Hz"));
    layout.add (floatParam (ids::outputLevel, "Output", gainRange, 0.0f, "dB"));
}
} // namespace amp_ui
