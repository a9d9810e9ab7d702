/*
 * Routes menu picks and arrow keys into chooseItem, which selects the item and then reports its
 * index, inside aroundChoice when that is set. The popup is handled here rather than by the base
 * class so that picking the item already selected is reported too.
 */
#include "ui/CabinetChoiceBox.h"

namespace amp_ui
{
void CabinetChoiceBox::chooseItem (int itemId)
{
    const auto index = indexOfItemId (itemId);
    // An ID that is not in the list gives -1 and changes nothing.
    if (index < 0)
        return;
    const auto choice = [this, itemId, index]
    {
        // Sent synchronously, so listeners have finished before onCabinetChosen runs and before
        // aroundChoice gets control back. Choosing the item already shown notifies no listener,
        // which leaves the callback as its only signal.
        setSelectedId (itemId, juce::sendNotificationSync);
        if (onCabinetChosen != nullptr)
            onCabinetChosen (index);
    };
    if (aroundChoice != nullptr)
        aroundChoice (choice);
    else
        choice();
}

bool CabinetChoiceBox::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto up = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey;
    const auto down = code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey;
    if (! up && ! down)
        return juce::ComboBox::keyPressed (key);

    // From a file shown (no item selected) down goes to the first cabinet, as the framework's box does.
    const auto index = getSelectedItemIndex() + (down ? 1 : -1);
    // Past either end nothing is chosen: up from item 0 gives -1. The key still counts as handled.
    if (juce::isPositiveAndBelow (index, getNumItems()))
        chooseItem (getItemId (index));
    return true;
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
                            // The menu is asynchronous, so the box may be deleted while it is
                            // open.
                            if (box == nullptr)
                                return;
                            // Marks the menu as closed; without this a later click would not open
                            // it again.
                            box->hidePopup();
                            if (result != 0)
                                box->chooseItem (result);
                        });
}
} // namespace amp_ui
