// The saved state: the parameter tree plus the paths of the user IR files, in the
// framework's binary XML wrapping. A stock cabinet is remembered by its choice parameter, a
// user IR by its full path and a copy of its audio as loaded, so that the project still
// sounds the same where the file is missing.

#include "dsp/tuner/ChromaticNote.h"
#include "ui/AmpParameterIds.h"
#include "ui/AmpPluginProcessorBase.h"
#include "ui/EditorScale.h"
#include "ui/EmbeddedIRElements.h"
#include "ui/SavedStateInputChecks.h"
#include "ui/SavedStateNames.h"

#include <cmath>

namespace amp_ui
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    namespace names = state_names;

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
            if (const auto* value = child.getPropertyPointer (names::parameterValue))
                if (std::isnan ((double) *value))
                    child.removeProperty (names::parameterValue, nullptr);
    }

    // The framework writes back only values that changed since the tree was replaced, so
    // after a restore a child can still hold the text it came with (an out-of-range "4.5")
    // or, for a parameter the state lacked, no value at all. A save states every value.
    void writeCurrentValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : state)
            if (child.hasType (names::parameter))
                if (const auto* value = parameters.getRawParameterValue (child[names::parameterId].toString()))
                    child.setProperty (names::parameterValue, value->load(), nullptr);
    }

    void removeEmbeddedIRs (juce::ValueTree& restored)
    {
        for (int i = restored.getNumChildren(); --i >= 0;)
            if (restored.getChild (i).hasType (embeddedIRTag))
                restored.removeChild (i, nullptr);
    }

    // The pair is the processor's own, not the parameter tree's.
    void removeProjectChildren (juce::ValueTree& restored)
    {
        for (const auto* tag : names::projectChildren)
            for (int i = restored.getNumChildren(); --i >= 0;)
                if (restored.getChild (i).hasType (*tag))
                    restored.removeChild (i, nullptr);
    }

    void restoreIRSlot (amp_dsp::DualIRLoader& loader, Slot slot, const juce::String& savedPath,
                        std::shared_ptr<const amp_dsp::EmbeddedIR> embedded, const std::atomic<float>& stockChoice)
    {
        const auto file = existingIRFile (savedPath);
        const auto fileExists = file != juce::File();
        loader.restoreSource (slot, { fileExists ? file.getFullPathName() : savedPath, fileExists, std::move (embedded),
                                      (int) stockChoice.load() });
    }

    const char* slotName (Slot slot) { return slot == Slot::A ? "A" : "B"; }
} // namespace

std::unique_ptr<juce::XmlElement> AmpPluginProcessorBase::createStateXml()
{
    auto state = parameters.copyState();
    writeCurrentValues (state, parameters);
    auto& loader = getIRLoader();
    const auto pathA = loader.getFilePath (Slot::A), pathB = loader.getFilePath (Slot::B);
    state.setProperty (names::irAPath, pathA, nullptr);
    state.setProperty (names::irBPath, pathB, nullptr);
    state.setProperty (names::presetName, getPresetName(), nullptr);
    state.setProperty (names::irALevelMatch, loader.getLevelMatch (Slot::A), nullptr);
    state.setProperty (names::irBLevelMatch, loader.getLevelMatch (Slot::B), nullptr);
    const auto editorSize = editor_scale::sizeAt (getEditorScale());
    state.setProperty (names::editorWidth, editorSize.getWidth(), nullptr);
    state.setProperty (names::editorHeight, editorSize.getHeight(), nullptr);
    state.setProperty (names::tunerReference, (double) getTunerReferenceHz(), nullptr);

    auto xml = state.createXml();
    if (xml == nullptr)
        return nullptr;

    // The copies were built on the loader's worker; here they are only written out.
    for (const auto& [slot, path] : { std::make_pair (Slot::A, pathA), std::make_pair (Slot::B, pathB) })
        if (const auto copy = loader.getEmbeddedIR (slot); copy != nullptr && copy->fileName == amp_dsp::fileNameOfPath (path))
            addEmbeddedIRElement (*xml, slotName (slot), *copy);

    abCompare.writeTo (*xml);
    return xml;
}

bool AmpPluginProcessorBase::restoreFromXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName (parameters.state.getType()) || ! hasUniqueAttributeNames (xml))
        return false;

    auto restored = juce::ValueTree::fromXml (xml);
    const auto pathA = restored.getProperty (names::irAPath).toString();
    const auto pathB = restored.getProperty (names::irBPath).toString();
    setPresetName (restored.getProperty (names::presetName).toString());
    const auto levelMatchA = (bool) restored.getProperty (names::irALevelMatch, false);
    const auto levelMatchB = (bool) restored.getProperty (names::irBLevelMatch, false);
    // The width alone gives the scale: the aspect ratio is fixed.
    if (restored.hasProperty (names::editorWidth))
        setEditorScale ((float) (double) restored.getProperty (names::editorWidth) / (float) editor_scale::baseWidth);
    // A reference outside the tuner's range (or not a number) is not one it could have saved.
    if (const auto reference = restored.getProperty (names::tunerReference, 0.0).toString().getDoubleValue();
        reference >= amp_dsp::tuner_reference::lowestHz && reference <= amp_dsp::tuner_reference::highestHz)
        setTunerReferenceHz ((float) reference);
    // The copies live with the loaded IRs, not in the parameter tree.
    removeEmbeddedIRs (restored);
    removeProjectChildren (restored);
    dropNaNValues (restored);

    // The latency and the slots are seen to below, once each (a slot only when its source
    // changes): what the tree's change would set off must not run on its own first.
    restoringState.store (true);
    parameters.replaceState (restored);
    restoringState.store (false);

    // A host reads the latency back after a restore, before the block that switches.
    latencyFollower.reportUpcoming (parameterSelection());

    auto& loader = getIRLoader();
    loader.setLevelMatch (Slot::A, levelMatchA);
    loader.setLevelMatch (Slot::B, levelMatchB);
    restoreIRSlot (loader, Slot::A, pathA, readEmbeddedIR (xml, slotName (Slot::A), pathA),
                   *parameters.getRawParameterValue (ids::irAStock));
    restoreIRSlot (loader, Slot::B, pathB, readEmbeddedIR (xml, slotName (Slot::B), pathB),
                   *parameters.getRawParameterValue (ids::irBStock));
    abCompare.readFrom (xml);
    undoHistory.stateWasRestored();
    return true;
}

void AmpPluginProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = createStateXml())
        copyXmlToBinary (*xml, destData);
}

void AmpPluginProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! isSafeToParse (data, sizeInBytes))
        return;

    // The framework refuses short data, another magic number and a length of 0 or less,
    // and reads no more text than the data hold when the length field claims more.
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
        restoreFromXml (*xml);
}
} // namespace amp_ui
