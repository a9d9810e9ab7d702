// The saved state: the parameter tree plus the paths of the user IR files, in the
// framework's binary XML wrapping. IR audio is never stored; a stock cabinet is remembered
// by its choice parameter, a user IR by its full path.

#include "ui/AmpParameterIds.h"
#include "ui/AmpPluginProcessorBase.h"
#include "ui/EditorScale.h"
#include "ui/SavedStateInputChecks.h"
#include "ui/presets/PresetState.h"

#include <cmath>

namespace amp_ui
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    const juce::Identifier irAPathAttribute { "irAPath" };
    const juce::Identifier irBPathAttribute { "irBPath" };
    const juce::Identifier editorWidthAttribute { "editorWidth" };
    const juce::Identifier editorHeightAttribute { "editorHeight" };
    const juce::Identifier irALevelMatchAttribute { "irALevelMatch" };
    const juce::Identifier irBLevelMatchAttribute { "irBLevelMatch" };
    const juce::Identifier parameterType { "PARAM" };
    const juce::Identifier parameterIdAttribute { "id" };
    const juce::Identifier parameterValueAttribute { "value" };

    // A saved path names a user IR only as a full path to an existing file. A relative
    // path would resolve against whatever working directory the host happens to have.
    juce::File existingIRFile (const juce::String& savedPath)
    {
        if (savedPath.isEmpty() || ! juce::File::isAbsolutePath (savedPath))
            return {};

        const juce::File file (savedPath);
        return file.existsAsFile() ? file : juce::File();
    }

    // "nan" parses as a number and would pass the range clamp as NaN, reaching the DSP and
    // the stock-index truncation. Such a value counts as missing: the parameter takes its
    // default, as for a parameter the state lacks.
    void dropNaNValues (juce::ValueTree& restored)
    {
        for (auto child : restored)
            if (const auto* value = child.getPropertyPointer (parameterValueAttribute))
                if (std::isnan ((double) *value))
                    child.removeProperty (parameterValueAttribute, nullptr);
    }

    // The framework writes back only values that changed since the tree was replaced, so
    // after a restore a child can still hold the text it came with (an out-of-range "4.5")
    // or, for a parameter the state lacked, no value at all. A save states every value.
    void writeCurrentValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : state)
            if (child.hasType (parameterType))
                if (const auto* value = parameters.getRawParameterValue (child[parameterIdAttribute].toString()))
                    child.setProperty (parameterValueAttribute, value->load(), nullptr);
    }

    void restoreIRSlot (amp_dsp::DualIRLoader& loader, Slot slot, const juce::String& savedPath,
                        const std::atomic<float>& stockChoice)
    {
        const auto file = existingIRFile (savedPath);

        if (file != juce::File())
            loader.requestFileIR (slot, file);
        else
            loader.requestStockIR (slot, (int) stockChoice.load());
    }
} // namespace

void AmpPluginProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    writeCurrentValues (state, parameters);
    auto& loader = getIRLoader();
    state.setProperty (irAPathAttribute, loader.getFilePath (Slot::A), nullptr);
    state.setProperty (irBPathAttribute, loader.getFilePath (Slot::B), nullptr);
    state.setProperty (presets::presetNameAttribute, getPresetName(), nullptr);
    state.setProperty (irALevelMatchAttribute, loader.getLevelMatch (Slot::A), nullptr);
    state.setProperty (irBLevelMatchAttribute, loader.getLevelMatch (Slot::B), nullptr);
    const auto editorSize = editor_scale::sizeAt (getEditorScale());
    state.setProperty (editorWidthAttribute, editorSize.getWidth(), nullptr);
    state.setProperty (editorHeightAttribute, editorSize.getHeight(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void AmpPluginProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! isSafeToParse (data, sizeInBytes))
        return;

    // The framework refuses short data, another magic number and a length of 0 or less,
    // and reads no more text than the data hold when the length field claims more.
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()) || ! hasUniqueAttributeNames (*xml))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    const auto pathA = restored.getProperty (irAPathAttribute).toString();
    const auto pathB = restored.getProperty (irBPathAttribute).toString();
    setPresetName (restored.getProperty (presets::presetNameAttribute).toString());
    const auto levelMatchA = (bool) restored.getProperty (irALevelMatchAttribute, false);
    const auto levelMatchB = (bool) restored.getProperty (irBLevelMatchAttribute, false);
    // The width alone gives the scale: the aspect ratio is fixed.
    if (restored.hasProperty (editorWidthAttribute))
        setEditorScale ((float) (double) restored.getProperty (editorWidthAttribute) / (float) editor_scale::baseWidth);
    dropNaNValues (restored);

    // Stock choices that change here already reach the parameter listener; the requests
    // below come last for each slot, so a restored file wins over its stock choice.
    parameters.replaceState (restored);

    auto& loader = getIRLoader();
    loader.setLevelMatch (Slot::A, levelMatchA);
    loader.setLevelMatch (Slot::B, levelMatchB);
    restoreIRSlot (loader, Slot::A, pathA, *parameters.getRawParameterValue (ids::irAStock));
    restoreIRSlot (loader, Slot::B, pathB, *parameters.getRawParameterValue (ids::irBStock));
}
} // namespace amp_ui
