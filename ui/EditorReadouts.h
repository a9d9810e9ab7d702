#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace amp_ui
{
/** How the editor's value box shows and reads one parameter: with its unit ("+3.0 dB",
    "12.0 kHz", "A 70 / B 30"). Only the editor's display; the host keeps the parameter's own
    texts. `parse` gives nothing for a text it cannot read, so that the value stays. */
struct EditorReadout
{
    juce::String (*format) (double value);
    std::optional<double> (*parse) (const juce::String& typed);
};

/** The readout of a framework parameter the editor shows with units; nothing for the model's
    knobs and the rest, which keep their parameter's text. */
std::optional<EditorReadout> editorReadoutFor (const juce::String& parameterId);
} // namespace amp_ui
