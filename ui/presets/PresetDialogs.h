#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace amp_ui
{
/** The questions and messages of the preset bar. Each call returns at once; a callback runs
    later on the message thread, and never once the dialogs object is gone. The bar shows the
    system's windows through makeSystemPresetDialogs; tests put in their own. */
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** A name prompt; `onEntered` receives the typed text, unless the user cancels. */
    virtual void askForName (juce::Component& owner, const juce::String& title, const juce::String& initialName,
                             std::function<void (const juce::String&)> onEntered) = 0;

    /** A question with a confirming button and Cancel; `onConfirmed` runs only on the first. */
    virtual void confirm (juce::Component& owner, const juce::String& title, const juce::String& question,
                          const juce::String& confirmText, std::function<void()> onConfirmed) = 0;

    virtual void showProblem (juce::Component& owner, const juce::String& title, const juce::String& message) = 0;

    /** The preset menu; `onChosen` receives the item's ID, 0 when dismissed. */
    virtual void showMenu (juce::Component& owner, const juce::PopupMenu& menu, std::function<void (int)> onChosen) = 0;
};

/** Asynchronous alert windows and the framework's pop-up menu. */
std::unique_ptr<PresetDialogs> makeSystemPresetDialogs();
} // namespace amp_ui
