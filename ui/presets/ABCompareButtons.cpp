/*
 * Shows the A/B pair as two joined buttons and runs switches and copies as recorded changes of the
 * undo history. The lit button is read back from the pair and not from the click, so a refused
 * switch leaves the old one lit. Both actions return the problem to their caller; a click passes
 * it on to `onProblem`.
 */
#include "ui/presets/ABCompareButtons.h"
#include "ui/AmpPluginProcessorBase.h"

namespace amp_ui
{
namespace
{
    const juce::Colour litText { 0xff101216 };
    const juce::Colour unlitText { 0xffc8c0b4 };
}

ABCompareButtons::ABCompareButtons (AmpPluginProcessorBase& processorToUse) : processor (processorToUse)
{
    setComponentID ("ab:buttons");
    for (auto [button, slot] : { std::pair { &aButton, Slot::A }, std::pair { &bButton, Slot::B } })
    {
        const auto name = presets::ABCompare::nameOf (slot);
        button->setComponentID ("ab:" + name.toLowerCase());
        button->setColour (juce::TextButton::textColourOffId, unlitText);
        button->setColour (juce::TextButton::textColourOnId, litText);
        button->setTooltip ("Setting " + name + " of the A/B compare: a click switches to it (the menu under the "
                            "preset name copies one over the other)");
        // The slot is captured under an initialiser because a lambda cannot capture a structured
        // binding directly before C++20; the copy also outlives the loop.
        button->onClick = [this, slot = slot] { report ("Setting not switched", switchTo (slot)); };
        addAndMakeVisible (*button);
    }
    aButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    bButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    refresh();
}

juce::String ABCompareButtons::switchTo (Slot slot)
{
    juce::String problem;
    // Capturing by reference holds here because recordSettingChange runs the change before it
    // returns.
    processor.getUndoHistory().recordSettingChange ("Switch to " + presets::ABCompare::nameOf (slot),
                                                    [&] { problem = processor.getABCompare().switchTo (slot); });
    refresh();
    return problem;
}

juce::String ABCompareButtons::copy (Slot from, Slot to)
{
    juce::String problem;
    processor.getUndoHistory().recordSettingChange (
        "Copy " + presets::ABCompare::nameOf (from) + " to " + presets::ABCompare::nameOf (to),
        [&] { problem = processor.getABCompare().copy (from, to); });
    refresh();
    return problem;
}

void ABCompareButtons::refresh()
{
    const auto active = processor.getABCompare().getActive();
    // Without notification, since lighting a button must not run its click handler and switch
    // again.
    aButton.setToggleState (active == Slot::A, juce::dontSendNotification);
    bButton.setToggleState (active == Slot::B, juce::dontSendNotification);
}

void ABCompareButtons::report (const juce::String& title, const juce::String& problem)
{
    if (problem.isNotEmpty() && onProblem != nullptr)
        onProblem (title, "The other setting could not be loaded: " + problem + ".\nNothing was changed.");
}

void ABCompareButtons::resized()
{
    auto area = getLocalBounds();
    // An odd pixel goes to B: a width of 43 gives 21 and 22.
    aButton.setBounds (area.removeFromLeft (area.getWidth() / 2));
    bButton.setBounds (area);
}
} // namespace amp_ui
