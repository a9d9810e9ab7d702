/*
 * Builds a control's tooltip from its parameter's name and range, followed by a description when
 * there is one. The range text depends on the parameter's type, and descriptions for the shared
 * parameters come from a fixed table searched by ID.
 */
#include "ui/ControlTooltips.h"
#include "ui/AmpParameterIds.h"

namespace amp_ui
{
namespace
{
    // A range's ends as a user reads them off a scale ("0 to 10", "-24 to 24 dB"), not at the
    // precision of the parameter's step.
    juce::String numberText (float value)
    {
        // Three decimals, then the padding goes: 0.5 becomes "0.500" and then "0.5", while 10
        // becomes "10.000", "10." and "10". The zeros must be trimmed before the point. Text
        // without a point is left alone, or "100" would shrink to "1".
        auto text = juce::String (value, 3);
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        // A tiny negative value such as -0.0001 prints as "-0.000" and is trimmed to "-0".
        return text == "-0" ? juce::String ("0") : text;
    }

    juce::String rangeText (const juce::RangedAudioParameter& parameter)
    {
        // Choices and switches have a numeric range too, so they are tested before it is read;
        // otherwise a list of three would show as "0 to 2".
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            return choice->choices.joinIntoString (", ");
        if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
            return "on or off";

        const auto& range = parameter.getNormalisableRange();
        const auto unit = parameter.getLabel().isNotEmpty() ? " " + parameter.getLabel() : juce::String();
        return numberText (range.start) + " to " + numberText (range.end) + unit;
    }
} // namespace

juce::String parameterTooltip (const juce::RangedAudioParameter& parameter, const juce::String& whatItDoes)
{
    auto text = parameter.getName (64) + " (" + rangeText (parameter) + ")";
    // Without a description the colon is left out as well.
    return whatItDoes.isNotEmpty() ? text + ": " + whatItDoes : text;
}

juce::String frameworkControlDescription (const juce::String& parameterId)
{
    static const std::pair<const char*, const char*> descriptions[] = {
        { ids::inputGain, "level into the amplifier; the meter beside it shows it, before the gate" },
        { ids::gateThreshold, "noise gate threshold; all the way down switches the gate off" },
        { ids::osFactor, "how many times the host rate the amplifier runs at; higher is cleaner and costs more" },
        { ids::osMode, "anti-aliasing filter: IIR adds no latency, linear phase keeps the phase and adds latency" },
        { ids::cabBypass, "plays the amplifier without the cabinet IRs" },
        { ids::irBlend, "mix of the two cabinet IRs, from A alone to B alone" },
        { ids::irPhaseInvert, "flips IR B's polarity, for blending two microphones" },
        { ids::irAStock, "built-in cabinet of slot A, played when no file is loaded there" },
        { ids::irBStock, "built-in cabinet of slot B, played when no file is loaded there" },
        { ids::postHpf, "high-pass filter after the cabinet, to take away boom" },
        { ids::postLpf, "low-pass filter after the cabinet, to take away fizz" },
        { ids::outputLevel, "level out of the plug-in; the meter beside it shows it" },
    };
    // Compares the text of the IDs, not their addresses. An ID outside the table falls through to
    // the empty string.
    for (const auto& [id, description] : descriptions)
        if (parameterId == id)
            return description;
    return {};
}
} // namespace amp_ui
