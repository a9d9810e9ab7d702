/*
 * Moves presets between the library and a running processor, and tells whether the processor still
 * matches the preset it names. The processor holds the current preset's name, so the session asks
 * it each time and keeps a copy only as the key of a cached reference. Operations that change a
 * preset or the setting drop that cache, and currentSettingDiffers fills it again on its next
 * call. Both sides of that comparison are reduced to the same shape: normalised values and two IR
 * paths.
 */
#include "ui/presets/PresetSession.h"
#include "ui/AmpPluginProcessorBase.h"

#include <algorithm>
#include <cmath>

namespace amp_ui::presets
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    // Normalised values that one float step apart still count as equal.
    constexpr float valueTolerance = 1.0e-6f;

    /** The normalised value a restore leaves for `plainValue`: snapped to the parameter's steps. */
    float restoredNormalisedValue (const juce::RangedAudioParameter& parameter, float plainValue)
    {
        // A NaN must not reach the snapshot: a difference with NaN is never greater than the
        // tolerance, so operator== would take it as equal.
        if (! std::isfinite (plainValue))
            return parameter.getDefaultValue();
        // The middle conversion does the snapping. On a linear range of 0 to 10 in steps of 1, a
        // stored 3.4 becomes 0.34, then 3, then 0.3.
        return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.convertTo0to1 (plainValue)));
    }
} // namespace

bool PresetSession::Snapshot::operator== (const Snapshot& other) const
{
    // Lists of unequal length never match, which also keeps the loop below within both vectors.
    if (irAPath != other.irAPath || irBPath != other.irBPath || normalisedValues.size() != other.normalisedValues.size())
        return false;
    for (size_t i = 0; i < normalisedValues.size(); ++i)
        if (std::abs (normalisedValues[i] - other.normalisedValues[i]) > valueTolerance)
            return false;
    return true;
}

PresetSession::PresetSession (AmpPluginProcessorBase& processorToUse)
    : processor (processorToUse),
      library (processorToUse.getPresetCatalogue(), processorToUse.getValueTree().state.getType())
{
}

juce::String PresetSession::load (const PresetEntry& preset)
{
    const auto state = library.readState (preset);
    if (! state.isValid())
        return state.problem;

    // The one way a preset reaches the processor: its own restore, as a host's recall does.
    processor.setStateInformation (state.bytes.getData(), (int) state.bytes.getSize());
    // The name alone cannot show that a preset's content changed, so the reference is read afresh
    // after a load.
    forgetReference();
    return {};
}

PresetOutcome PresetSession::saveCurrent (const juce::String& typedName)
{
    const auto checked = library.checkNewName (typedName);
    if (! checked.succeeded())
        return checked;

    // The new name must be in the processor before its state is taken; if the write then fails,
    // the old name is put back.
    const auto previousName = processor.getPresetName();
    processor.setPresetName (checked.preset.name);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    auto outcome = library.save (checked.preset.name, state);
    if (! outcome.succeeded())
        processor.setPresetName (previousName);
    // Saving over the current preset leaves its name unchanged, so without this the comparison
    // would go on using the replaced content.
    forgetReference();
    return outcome;
}

PresetOutcome PresetSession::rename (const PresetEntry& preset, const juce::String& typedName)
{
    auto outcome = library.rename (preset, typedName);
    // Letter case is ignored here as in the library, so the current preset is recognised however
    // its name was typed.
    if (outcome.succeeded() && preset.name.equalsIgnoreCase (processor.getPresetName()))
        processor.setPresetName (outcome.preset.name);
    forgetReference();
    return outcome;
}

PresetOutcome PresetSession::remove (const PresetEntry& preset)
{
    auto outcome = library.remove (preset);
    if (outcome.succeeded() && preset.name.equalsIgnoreCase (processor.getPresetName()))
        processor.setPresetName ({});
    forgetReference();
    return outcome;
}

juce::String PresetSession::getCurrentName() const { return processor.getPresetName(); }

std::optional<PresetEntry> PresetSession::getCurrentPreset() const
{
    const auto name = getCurrentName();
    return name.isEmpty() ? std::nullopt : library.find (name);
}

std::optional<PresetEntry> PresetSession::neighbour (int step) const
{
    auto presets = library.list().presets;
    // The arrows pass over presets that cannot be loaded; the current one keeps its place.
    const auto name = getCurrentName();
    presets.erase (std::remove_if (presets.begin(), presets.end(),
                                   [&] (const PresetEntry& p) { return ! p.isUsable() && ! p.name.equalsIgnoreCase (name); }),
                   presets.end());
    if (presets.empty())
        return std::nullopt;

    // At least 1 here, so the remainder below never divides by zero.
    const auto count = (int) presets.size();
    int current = -1;
    for (int i = 0; i < count && current < 0; ++i)
        if (presets[(size_t) i].name.equalsIgnoreCase (name))
            current = i;

    if (current < 0)
        return presets[step >= 0 ? 0 : (size_t) count - 1];
    // The remainder of a negative number is negative in C++, hence the added count: with 5
    // presets, current 0 and step -1, -1 becomes 4, the last one.
    return presets[(size_t) (((current + step) % count + count) % count)];
}

bool PresetSession::currentSettingDiffers()
{
    const auto name = getCurrentName();
    // A failed read also counts as read, so a missing or refused preset is not looked up again on
    // each call; the setting then reports as differing until the name changes or the reference is
    // dropped.
    if (! referenceRead || name != referenceName)
    {
        referenceName = name;
        referenceRead = true;
        reference.reset();
        if (const auto preset = getCurrentPreset())
            if (const auto state = library.readState (*preset); state.isValid())
                reference = snapshotOfState (state.bytes);
    }

    return ! reference.has_value() || ! (*reference == snapshotOfProcessor());
}

PresetSession::Snapshot PresetSession::snapshotOfState (const juce::MemoryBlock& stateBytes) const
{
    // Text that does not parse leaves the list empty, which cannot equal the snapshot of a
    // processor that has ranged parameters.
    Snapshot snapshot;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (stateBytes.getData(), (int) stateBytes.getSize());
    if (xml == nullptr)
        return snapshot;

    snapshot.irAPath = xml->getStringAttribute (state_names::irAPath);
    snapshot.irBPath = xml->getStringAttribute (state_names::irBPath);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // A parameter the state lacks takes its default on restore.
        auto value = ranged->getDefaultValue();
        // The search does not stop at a match, so among children with the same id the last one
        // that has a value counts.
        for (auto* child : xml->getChildWithTagNameIterator (state_names::parameter))
            if (child->getStringAttribute (state_names::parameterId) == ranged->getParameterID()
                && child->hasAttribute (state_names::parameterValue))
                value = restoredNormalisedValue (*ranged, (float) child->getDoubleAttribute (state_names::parameterValue));
        snapshot.normalisedValues.push_back (value);
    }
    return snapshot;
}

PresetSession::Snapshot PresetSession::snapshotOfProcessor() const
{
    Snapshot snapshot;
    // Walks the same parameters with the same filter as snapshotOfState, since operator== pairs
    // the values by index.
    for (auto* parameter : processor.getParameters())
        if (dynamic_cast<juce::RangedAudioParameter*> (parameter) != nullptr)
            snapshot.normalisedValues.push_back (parameter->getValue());

    auto& loader = processor.getIRLoader();
    snapshot.irAPath = loader.getFilePath (Slot::A);
    snapshot.irBPath = loader.getFilePath (Slot::B);
    return snapshot;
}
} // namespace amp_ui::presets
