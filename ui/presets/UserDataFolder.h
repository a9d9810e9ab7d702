#pragma once

#include <juce_core/juce_core.h>

namespace amp_ui::presets
{
/** The per-user data folder: $XDG_DATA_HOME when it holds an absolute path (the XDG rule:
    a relative one is ignored), else ~/.local/share. Read at each call, so tests can point it
    at a scratch folder. */
juce::File userDataFolder();
} // namespace amp_ui::presets
