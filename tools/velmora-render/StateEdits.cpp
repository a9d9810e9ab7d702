/*
 * Edits the XML held in a plug-in's saved state and packs it back into the same binary form. Both
 * entry points read the bytes through one parser that knows a state by its root tag; the check
 * stops there, while the edit goes on to set parameter values and then IR paths. The bytes passed
 * in stay as they were.
 */
#include "StateEdits.h"
#include "RenderError.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora_render
{
namespace
{
constexpr const char* stateRootTag = "KESTRUNE_STATE";

// Null stands both for bytes that hold no XML and for XML with another root, so each caller throws
// with its own wording.
std::unique_ptr<juce::XmlElement> parseState (const juce::MemoryBlock& bytes)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    if (xml == nullptr || ! xml->hasTagName (stateRootTag))
        return nullptr;
    return xml;
}

// A slot given a new file keeps no copy of the IR it had: the copy is what plays where its
// file does not load, and it belongs to the old file.
void setUserFile (juce::XmlElement& root, const char* pathAttribute, const char* slotName, const juce::File& file)
{
    root.setAttribute (pathAttribute, file.getFullPathName());

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        // Taken before the removal, which deletes the child and with it the link to its sibling.
        auto* next = child->getNextElement();
        if (child->getTagName() == "EMBEDDED_IR" && child->getStringAttribute ("slot") == slotName)
            root.removeChildElement (child, true);
        child = next;
    }
}

// Adds the element when the state has none for this ID, so the value is written either way; the
// reference points into `root`.
juce::XmlElement& parameterElement (juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return *child;

    auto* added = root.createNewChildElement ("PARAM");
    added->setAttribute ("id", id);
    return *added;
}
} // namespace

void checkIsPluginState (const juce::MemoryBlock& bytes, const juce::String& whereFrom)
{
    if (parseState (bytes) == nullptr)
        throw RenderError (whereFrom.toStdString() + " is not a Velmora Clean saved state");
}

juce::MemoryBlock applyStateEdits (const juce::MemoryBlock& pluginState, const StateEdits& edits)
{
    auto root = parseState (pluginState);
    if (root == nullptr)
        throw RenderError ("the loaded plug-in gave a saved state that is not Velmora Clean's");

    for (const auto& [id, value] : edits.parameterValues)
        parameterElement (*root, id).setAttribute ("value", (double) value);

    if (edits.irA != juce::File())
        setUserFile (*root, "irAPath", "A", edits.irA);
    if (edits.irB != juce::File())
        setUserFile (*root, "irBPath", "B", edits.irB);

    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*root, edited);
    return edited;
}
} // namespace velmora_render
