#pragma once

#include "ui/presets/FactoryPreset.h"

#include <vector>

/** The clean model's factory presets, "Default" first (the parameters' own defaults), each
    with all eighteen parameters. */
const std::vector<amp_ui::presets::FactoryPreset>& cleanFactoryPresets();

/** Where users keep their own presets: <user data folder>/Morvane/Velmora Clean/Presets. */
juce::File cleanUserPresetFolder();
