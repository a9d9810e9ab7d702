#include "ui/CabinetChoiceBox.h"

namespace amp_ui
{
void CabinetChoiceBox::chooseItem (int itemId)
{
    const auto index = indexOfItemId (itemId);
    if (index < 0)
        return;
    setSelectedId (itemId, juce::sendNotificationSync);
    if (onCabinetChosen != nullptr)
        onCabinetChosen (index);
}

void CabinetChoiceBox::showPopup()
{
    // The framework's menu for the box, ticking the shown item only (none while a file plays).
    auto menu = *getRootMenu();
    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        if (item.getItem().itemID != 0)
            item.getItem().isTicked = item.getItem().itemID == getSelectedId();

    juce::Label* textLabel = nullptr;
    for (auto* child : getChildren())
        if (auto* childLabel = dynamic_cast<juce::Label*> (child))
            textLabel = childLabel;
    if (textLabel == nullptr)
        return;

    auto& boxLookAndFeel = getLookAndFeel();
    menu.setLookAndFeel (&boxLookAndFeel);
    menu.showMenuAsync (boxLookAndFeel.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                        [box = juce::Component::SafePointer<CabinetChoiceBox> (this)] (int result)
                        {
                            if (box == nullptr)
                                return;
                            box->hidePopup();
                            if (result != 0)
                                box->chooseItem (result);
                        });
}
} // namespace amp_ui
