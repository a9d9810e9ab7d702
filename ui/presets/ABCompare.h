#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace amp_ui
{
class AmpPluginProcessorBase;
}

namespace amp_ui::presets
{
/** Two whole settings to compare, A and B: the one active is the processor's live setting, the
    other is kept as a preset keeps a setting (every parameter, both IR sources with their
    copies, the preset name). Switching keeps the live setting as the active one's and loads the
    other through the processor's own restore, as a preset loads: knobs glide as under
    automation and only a changed cabinet crossfades. Until the first switch or copy the other
    setting is the live one, so the first switch changes nothing audible. The pair is saved in
    the processor's state (`AB_COMPARE`, which presets never keep). Message thread, but for
    `writeTo`, which a host's save may call from any thread. */
/** Whether two kept settings hold the same text; two absent ones count as the same. */
bool sameSetting (const std::shared_ptr<const juce::MemoryBlock>& a, const std::shared_ptr<const juce::MemoryBlock>& b);

class ABCompare
{
public:
    enum class Slot { A, B };
    static juce::String nameOf (Slot slot) { return slot == Slot::A ? "A" : "B"; }

    explicit ABCompare (AmpPluginProcessorBase& processor);

    Slot getActive() const;

    /** Makes `slot` the live setting; an empty string, or the reason nothing changed. */
    juce::String switchTo (Slot slot);
    juce::String toggle() { return switchTo (getActive() == Slot::A ? Slot::B : Slot::A); }

    /** Copies one setting over the other; copying onto the active one loads it. */
    juce::String copy (Slot from, Slot to);

    /** The pair as it is now, for undo: the active slot and the other's setting. */
    struct PairState
    {
        Slot active = Slot::A;
        std::shared_ptr<const juce::MemoryBlock> other; // null: the live setting's copy

        bool operator== (const PairState& o) const;
    };
    PairState getPairState() const;
    void setPairState (const PairState& state);

    /** The live setting's text, as a preset file would hold it. */
    juce::MemoryBlock captureLiveSetting() const;
    /** Loads a setting's text as a preset loads; the reason when it was refused. */
    juce::String loadSetting (const juce::MemoryBlock& settingText);

    /** Adds the pair to a saved state's root, or nothing while the pair is untouched. */
    void writeTo (juce::XmlElement& root) const;
    /** Takes the pair from a restored state's root; a root without one leaves the pair alone,
        as a preset (which never holds one) must. A damaged pair is dropped. */
    void readFrom (const juce::XmlElement& root);

private:
    AmpPluginProcessorBase& processor;
    mutable juce::CriticalSection lock; // a host may save on another thread
    PairState pair;
};
} // namespace amp_ui::presets
