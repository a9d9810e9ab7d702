#pragma once

#include "ui/presets/ABCompare.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace amp_ui
{
class AmpPluginProcessorBase;

/** The preset bar's A and B: the lit one is the live setting, a click on the other switches to
    it. Switches and copies go through the processor's A/B pair and are undo steps. Component
    IDs "ab:a" and "ab:b". */
class ABCompareButtons : public juce::Component
{
public:
    using Slot = presets::ABCompare::Slot;

    explicit ABCompareButtons (AmpPluginProcessorBase& processor);

    juce::String switchTo (Slot slot);
    juce::String copy (Slot from, Slot to);

    /** Lights the active slot's button (a restore or an undo may have changed it). */
    void refresh();

    /** Where a refused switch or copy is reported. */
    std::function<void (const juce::String& title, const juce::String& problem)> onProblem;

    void resized() override;

private:
    void report (const juce::String& title, const juce::String& problem);

    AmpPluginProcessorBase& processor;
    juce::TextButton aButton { "A" };
    juce::TextButton bButton { "B" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompareButtons)
};
} // namespace amp_ui
