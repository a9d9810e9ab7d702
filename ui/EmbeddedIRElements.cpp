/*
 * Stores a slot's IR copy as a child element of the saved state and reads it back. Both directions
 * share the same tag and attribute names. Reading checks only the text and decodes no audio.
 */
#include "ui/EmbeddedIRElements.h"

namespace amp_ui
{
namespace
{
    // These names are part of saved projects: after a rename, copies in existing projects would
    // read as empty and be turned down.
    const juce::Identifier slotAttribute { "slot" };
    const juce::Identifier fileNameAttribute { "fileName" };
    const juce::Identifier sha256Attribute { "sha256" };
    const juce::Identifier wavAttribute { "wav" };

    bool isSha256Text (const juce::String& text)
    {
        // Lower case only; a hash with "A" to "F" is refused.
        return text.length() == 64 && text.containsOnly ("0123456789abcdef");
    }
} // namespace

void addEmbeddedIRElement (juce::XmlElement& root, const juce::String& slotName, const amp_dsp::EmbeddedIR& copy)
{
    // The root owns the new element, so nothing is freed here.
    auto* element = root.createNewChildElement (embeddedIRTag);
    element->setAttribute (slotAttribute, slotName);
    element->setAttribute (fileNameAttribute, copy.fileName);
    element->setAttribute (sha256Attribute, copy.sha256);
    element->setAttribute (wavAttribute, copy.base64Wav);
}

std::shared_ptr<const amp_dsp::EmbeddedIR> readEmbeddedIR (const juce::XmlElement& root, const juce::String& slotName,
                                                           const juce::String& savedPath)
{
    // Tag names compared exactly, as the parameter tree compares its types: a child that
    // differs only in case is an unknown one, carried along and never read.
    const juce::XmlElement* element = nullptr;
    // The search ends at the slot's first element, and the checks below judge that one alone.
    for (const auto* child : root.getChildIterator())
        if (child->getTagName() == embeddedIRTag && child->getStringAttribute (slotAttribute) == slotName)
        {
            element = child;
            break;
        }

    if (element == nullptr)
        return nullptr;

    auto copy = std::make_shared<amp_dsp::EmbeddedIR>();
    copy->fileName = element->getStringAttribute (fileNameAttribute);
    copy->sha256 = element->getStringAttribute (sha256Attribute);
    copy->base64Wav = element->getStringAttribute (wavAttribute);

    // A copy named "Room.wav" is dropped when the saved path ends in "Hall.wav". A missing
    // attribute reads as empty and fails here too.
    const auto fits = copy->fileName.isNotEmpty() && copy->fileName == amp_dsp::fileNameOfPath (savedPath)
                      && isSha256Text (copy->sha256) && copy->base64Wav.isNotEmpty()
                      && copy->base64Wav.getNumBytesAsUTF8() <= (size_t) amp_dsp::maxEmbeddedBase64Length;
    return fits ? copy : nullptr;
}
} // namespace amp_ui
