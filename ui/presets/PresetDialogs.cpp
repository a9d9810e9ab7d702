/*
 * Shows the preset bar's questions, messages and menu as asynchronous JUCE windows drawn with the
 * owner's look and feel. The three window methods take an alert window from openWindow, which
 * keeps a weak pointer to it, then add buttons and enter the modal state; a dismissed window
 * deletes itself. The pop-up menu is shown without joining that list. Destruction deletes the
 * windows still open, and a shared flag makes late confirm and menu callbacks do nothing.
 */
#include "ui/presets/PresetDialogs.h"

namespace amp_ui
{
namespace
{
    const char* const nameField = "name";

    // Every window and menu is drawn by the editor's look and feel, without the framework's
    // stock icons; windows still open go with the bar, as the look and feel does.
    class SystemPresetDialogs final : public PresetDialogs
    {
    public:
        ~SystemPresetDialogs() override
        {
            // A window still open goes with the bar; its callback then never runs.
            *alive = false;
            for (auto& window : openWindows)
                if (window != nullptr)
                    delete window.getComponent();
        }

        void askForName (juce::Component& owner, const juce::String& title, const juce::String& initialName,
                         std::function<void (const juce::String&)> onEntered) override
        {
            // At most one name prompt is open: asking again deletes the earlier one, whose entry
            // in openWindows turns null as well.
            if (namePrompt != nullptr)
                delete namePrompt.getComponent();

            auto* prompt = openWindow (owner, title, "Preset name:");
            prompt->addTextEditor (nameField, initialName);
            // The numbers are the modal results: 1 for OK or Return, 0 for Cancel or Escape. The
            // callback acts on 1 alone.
            prompt->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
            prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
            namePrompt = prompt;

            prompt->enterModalState (true,
                                     juce::ModalCallbackFunction::create (
                                         [prompt, onEntered = std::move (onEntered)] (int result)
                                         {
                                             if (result == 1)
                                                 onEntered (prompt->getTextEditorContents (nameField));
                                         }),
                                     true);
            // The window takes the focus itself; the name is what the user came to type.
            if (auto* field = prompt->getTextEditor (nameField))
            {
                field->grabKeyboardFocus();
                // With the initial name selected, the first typed character replaces it.
                field->selectAll();
            }
        }

        void confirm (juce::Component& owner, const juce::String& title, const juce::String& question,
                      const juce::String& confirmText, std::function<void()> onConfirmed) override
        {
            auto* window = openWindow (owner, title, question);
            window->addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
            window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
            window->enterModalState (true,
                                     juce::ModalCallbackFunction::create (
                                         [alive = alive, onConfirmed = std::move (onConfirmed)] (int result)
                                         {
                                             // The lambda holds its own share of the flag, so the
                                             // flag can still be read when the dialogs object is
                                             // gone. It has to be tested before onConfirmed is
                                             // called.
                                             if (*alive && result == 1)
                                                 onConfirmed();
                                         }),
                                     true);
        }

        void showProblem (juce::Component& owner, const juce::String& title, const juce::String& message) override
        {
            auto* window = openWindow (owner, title, message);
            window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
            window->enterModalState (true, nullptr, true);
        }

        void showMenu (juce::Component& owner, const juce::PopupMenu& menu, std::function<void (int)> onChosen) override
        {
            // The caller's menu is const, so the look and feel is set on a copy.
            juce::PopupMenu shown (menu);
            shown.setLookAndFeel (&owner.getLookAndFeel());
            shown.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner),
                                [alive = alive, onChosen = std::move (onChosen)] (int result)
                                {
                                    if (*alive)
                                        onChosen (result);
                                });
        }

    private:
        juce::AlertWindow* openWindow (juce::Component& owner, const juce::String& title, const juce::String& message)
        {
            auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, &owner);
            window->setLookAndFeel (&owner.getLookAndFeel()); // the editor's, which the bar's dialogs do not outlive
            // Dismissed windows leave null pointers behind; dropping them at each opening keeps
            // the array from growing with every message shown.
            openWindows.removeIf ([] (const auto& open) { return open == nullptr; });
            openWindows.add (window);
            return window;
        }

        // Turned false by the destructor alone, and shared because a callback can outlive this
        // object.
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
        juce::Component::SafePointer<juce::AlertWindow> namePrompt;
        juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openWindows;
    };
} // namespace

std::unique_ptr<PresetDialogs> makeSystemPresetDialogs() { return std::make_unique<SystemPresetDialogs>(); }
} // namespace amp_ui
