#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace amp_ui::presets
{
/** One parameter of a preset, in the parameter's own units (dB, Hz, 0 to 10, a choice's index). */
struct PresetSetting
{
    const char* parameterId;
    float value;
};

/** A preset compiled into the plug-in: a name that says how it sounds and a value for every
    parameter. Stock cabinets are parameters too, so a factory preset never names a file. */
struct FactoryPreset
{
    juce::String name;
    std::vector<PresetSetting> settings;
};

/** What a model offers: its factory presets, "Default" first, and the folder of its users'. */
struct PresetCatalogue
{
    std::vector<FactoryPreset> factoryPresets;
    juce::File userFolder;
};

/** The name of the first factory preset, which a fresh instance starts from. */
inline const char* const defaultPresetName = "Default";
} // namespace amp_ui::presets
