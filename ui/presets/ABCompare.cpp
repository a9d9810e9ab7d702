/*
 * Keeps the A/B pair: the active slot is whatever the processor holds live, the other is stored as
 * text. Switching and copying work on a copy of the pair, capture or load text through the
 * processor, and store a new pair only once any load has succeeded. The lock covers just the
 * reading and writing of the pair and is not held while the processor saves or restores. writeTo
 * and readFrom carry the pair in the saved state's XML.
 */
#include "ui/presets/ABCompare.h"
#include "ui/AmpPluginProcessorBase.h"
#include "ui/SavedStateNames.h"
#include "ui/presets/PresetState.h"

namespace amp_ui::presets
{
namespace names = state_names;

bool sameSetting (const std::shared_ptr<const juce::MemoryBlock>& a, const std::shared_ptr<const juce::MemoryBlock>& b)
{
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

bool ABCompare::PairState::operator== (const PairState& o) const { return active == o.active && sameSetting (other, o.other); }

ABCompare::ABCompare (AmpPluginProcessorBase& processorToUse) : processor (processorToUse) {}

ABCompare::Slot ABCompare::getActive() const
{
    const juce::ScopedLock scoped (lock);
    return pair.active;
}

ABCompare::PairState ABCompare::getPairState() const
{
    const juce::ScopedLock scoped (lock);
    // The copy shares ownership of the other setting's text, which therefore stays alive for the
    // caller even if the pair is replaced meanwhile.
    return pair;
}

void ABCompare::setPairState (const PairState& state)
{
    const juce::ScopedLock scoped (lock);
    pair = state;
}

juce::MemoryBlock ABCompare::captureLiveSetting() const
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return presetTextFromProcessorState (state);
}

juce::String ABCompare::loadSetting (const juce::MemoryBlock& settingText)
{
    // Checked against this processor's state type first, so a refused text returns before the
    // processor is touched.
    const auto checked = stateFromSettingText (settingText, processor.getValueTree().state.getType());
    if (! checked.isValid())
        return checked.problem;
    processor.setStateInformation (checked.bytes.getData(), (int) checked.bytes.getSize());
    return {};
}

juce::String ABCompare::switchTo (Slot slot)
{
    const auto current = getPairState();
    if (slot == current.active)
        return {};

    // Captured before the load overwrites it. On a first switch from A to B, `other` is null:
    // nothing is loaded, A's text becomes `other` and B becomes active.
    auto live = std::make_shared<const juce::MemoryBlock> (captureLiveSetting());
    if (current.other != nullptr && *current.other != *live)
        if (const auto problem = loadSetting (*current.other); problem.isNotEmpty())
            return problem;

    setPairState ({ slot, std::move (live) });
    return {};
}

juce::String ABCompare::copy (Slot from, Slot to)
{
    const auto current = getPairState();
    if (from == to)
        return {};

    // Copying from the active slot only stores a fresh capture and leaves the live setting alone.
    // Copying onto it loads the stored text, and a null one already stands for the live setting,
    // so there is nothing to load.
    if (from == current.active)
    {
        setPairState ({ current.active, std::make_shared<const juce::MemoryBlock> (captureLiveSetting()) });
        return {};
    }
    return current.other != nullptr ? loadSetting (*current.other) : juce::String();
}

void ABCompare::writeTo (juce::XmlElement& root) const
{
    const auto current = getPairState();
    if (current.active == Slot::A && current.other == nullptr)
        return;

    auto* element = root.createNewChildElement (names::abCompare);
    element->setAttribute (names::abActive, nameOf (current.active));
    if (current.other == nullptr)
        return;

    // Text that does not parse is left out, and the active slot is still saved. The release hands
    // the parsed element to `holder`, which then owns it.
    if (auto setting = juce::parseXML (current.other->toString()))
    {
        auto* holder = element->createNewChildElement (names::abSetting);
        holder->setAttribute (names::abSlot, nameOf (current.active == Slot::A ? Slot::B : Slot::A));
        holder->addChildElement (setting.release());
    }
}

void ABCompare::readFrom (const juce::XmlElement& root)
{
    const auto* element = root.getChildByName (names::abCompare);
    if (element == nullptr)
        return;

    PairState restored;
    // A missing or unknown name counts as A.
    restored.active = element->getStringAttribute (names::abActive) == "B" ? Slot::B : Slot::A;
    const auto otherName = nameOf (restored.active == Slot::A ? Slot::B : Slot::A);

    // The other setting must be this plug-in's state, for the other slot; checked again, as
    // any preset text is, when it is loaded.
    for (const auto* holder : element->getChildWithTagNameIterator (names::abSetting.toString()))
        if (holder->getStringAttribute (names::abSlot) == otherName && holder->getNumChildElements() == 1
            && holder->getFirstChildElement()->hasTagName (processor.getValueTree().state.getType().toString()))
        {
            const auto text = holder->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
            // Text that fails the check leaves `other` null, so the pair comes back with its
            // active slot alone.
            if (stateFromSettingText (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()),
                                      processor.getValueTree().state.getType()).isValid())
                restored.other = std::make_shared<const juce::MemoryBlock> (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

    setPairState (restored);
}
} // namespace amp_ui::presets
