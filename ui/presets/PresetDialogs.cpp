#include "ui/presets/PresetDialogs.h"

namespace amp_ui
{
namespace
{
    const char* const nameField = "name";

    class SystemPresetDialogs final : public PresetDialogs
    {
    public:
        ~SystemPresetDialogs() override
        {
            // A window still open goes with the bar; its callback then never runs.
            *alive = false;
            if (namePrompt != nullptr)
                delete namePrompt.getComponent();
        }

        void askForName (juce::Component& owner, const juce::String& title, const juce::String& initialName,
                         std::function<void (const juce::String&)> onEntered) override
        {
            if (namePrompt != nullptr)
                delete namePrompt.getComponent();

            auto* prompt = new juce::AlertWindow (title, "Preset name:", juce::MessageBoxIconType::NoIcon, &owner);
            prompt->setLookAndFeel (&owner.getLookAndFeel()); // the editor's, which outlives the prompt
            prompt->addTextEditor (nameField, initialName);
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
                field->selectAll();
            }
        }

        void confirm (juce::Component& owner, const juce::String& title, const juce::String& question,
                      const juce::String& confirmText, std::function<void()> onConfirmed) override
        {
            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, question, confirmText, "Cancel", &owner,
                                                juce::ModalCallbackFunction::create (
                                                    [alive = alive, onConfirmed = std::move (onConfirmed)] (int result)
                                                    {
                                                        if (*alive && result == 1)
                                                            onConfirmed();
                                                    }));
        }

        void showProblem (juce::Component& owner, const juce::String& title, const juce::String& message) override
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", &owner);
        }

        void showMenu (juce::Component& owner, const juce::PopupMenu& menu, std::function<void (int)> onChosen) override
        {
            juce::PopupMenu shown (menu);
            shown.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner),
                                [alive = alive, onChosen = std::move (onChosen)] (int result)
                                {
                                    if (*alive)
                                        onChosen (result);
                                });
        }

    private:
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);
        juce::Component::SafePointer<juce::AlertWindow> namePrompt;
    };
} // namespace

std::unique_ptr<PresetDialogs> makeSystemPresetDialogs() { return std::make_unique<SystemPresetDialogs>(); }
} // namespace amp_ui
