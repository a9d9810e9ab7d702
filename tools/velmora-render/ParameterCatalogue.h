#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace velmora_render
{
/** The plug-in's parameters as its own code defines them (IDs, ranges, choices), so that
    --set is checked and converted before anything is handed to the loaded bundle. */
class ParameterCatalogue
{
public:
    enum class Kind { number, choice, toggle };

    struct Entry
    {
        juce::String id, name, label;
        Kind kind = Kind::number;
        juce::NormalisableRange<float> range;
        juce::StringArray choices;
    };

    ParameterCatalogue();

    const std::vector<Entry>& entries() const noexcept { return parameters; }

    /** The value, in the parameter's own units (a choice as its index, a switch as 0 or 1),
        that `text` names for `id`. Throws RenderError for an unknown ID or a value that the
        parameter cannot take. */
    float valueFor (const juce::String& id, const juce::String& text) const;

private:
    std::vector<Entry> parameters;
};
} // namespace velmora_render
