#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace amp_ui
{
/** A slot's stock cabinet box. It tells a cabinet the user chose from its menu apart from the
    changes its attachment makes: choosing the cabinet the parameter already holds changes no
    parameter, yet it is how a user goes back from a file to that cabinet. */
class CabinetChoiceBox : public juce::ComboBox
{
public:
    /** After a choice from the menu has set the box (and through its attachment the parameter):
        the item's index in the list. */
    std::function<void (int index)> onCabinetChosen;

    /** Runs around a choice from the menu (the box, the parameter and `onCabinetChosen`), so
        that the editor can record it as one step; none by default. */
    std::function<void (const std::function<void()>& choice)> aroundChoice;

    /** What choosing the item with this ID from the menu does. */
    void chooseItem (int itemId);

    void showPopup() override;

    /** The arrow keys choose the item above or below, as a choice from the menu does. */
    bool keyPressed (const juce::KeyPress& key) override;
};
} // namespace amp_ui
