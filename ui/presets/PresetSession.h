#pragma once

#include "ui/presets/PresetLibrary.h"

#include <optional>
#include <vector>

namespace amp_ui
{
class AmpPluginProcessorBase;
}

namespace amp_ui::presets
{
/** Presets as the editor uses them on one processor: loading goes through the processor's own
    state restore, so parameters move as under host automation (smoothed) and cabinets
    crossfade as on any IR change; saving writes the processor's own state. It also tells
    whether the setting still equals the preset it came from. Message thread only. */
class PresetSession
{
public:
    explicit PresetSession (AmpPluginProcessorBase& processor);

    PresetLibrary& getLibrary() noexcept { return library; }

    /** Loads the preset; on a problem nothing changes and the problem is returned. */
    juce::String load (const PresetEntry& preset);

    /** Saves the current setting as a user preset of that name (replacing one of that name)
        and makes it the current preset. */
    PresetOutcome saveCurrent (const juce::String& typedName);

    PresetOutcome rename (const PresetEntry& preset, const juce::String& typedName);
    PresetOutcome remove (const PresetEntry& preset);

    juce::String getCurrentName() const;

    /** The listed preset the current setting came from, if it is still there. */
    std::optional<PresetEntry> getCurrentPreset() const;

    /** The preset `step` places after (or, negative, before) the current one in the list,
        wrapping around and passing over those that cannot be loaded; from no known preset,
        the first or the last. */
    std::optional<PresetEntry> neighbour (int step) const;

    /** True once any parameter or user IR differs from the current preset (or that preset
        can no longer be read). */
    bool currentSettingDiffers();

private:
    struct Snapshot
    {
        std::vector<float> normalisedValues; // in the processor's parameter order
        juce::String irAPath, irBPath;

        bool operator== (const Snapshot& other) const;
    };

    Snapshot snapshotOfState (const juce::MemoryBlock& stateBytes) const;
    Snapshot snapshotOfProcessor() const;
    void forgetReference() { referenceRead = false; reference.reset(); }

    AmpPluginProcessorBase& processor;
    PresetLibrary library;

    juce::String referenceName; // the preset `reference` was read for
    bool referenceRead = false;
    std::optional<Snapshot> reference;
};
} // namespace amp_ui::presets
