#pragma once

#include <juce_core/juce_core.h>

namespace amp_ui
{
/** The WAV file before (`direction` < 0) or after `current` in its folder, by name without
    regard to case, wrapping around at either end; `current` need not exist any more. An
    empty file when the folder holds no WAV file. */
juce::File stepThroughFolder (const juce::File& current, int direction);
} // namespace amp_ui
