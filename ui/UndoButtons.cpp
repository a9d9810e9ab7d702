/*
 * Drives an UndoHistory from two buttons and from key presses. A click calls the history and
 * refreshes at once, while steps added or cleared elsewhere arrive through the history's
 * broadcaster, which must outlive this component because the destructor still uses it.
 */
#include "ui/UndoButtons.h"

namespace amp_ui
{
UndoButtons::UndoButtons (UndoHistory& historyToUse) : history (historyToUse)
{
    setComponentID ("undo:buttons");
    undoButton.setComponentID ("undo");
    redoButton.setComponentID ("redo");
    undoButton.onClick = [this] { history.undo(); refresh(); };
    redoButton.onClick = [this] { history.redo(); refresh(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    history.getBroadcaster().addChangeListener (this);
    refresh();
}

UndoButtons::~UndoButtons() { history.getBroadcaster().removeChangeListener (this); }

bool UndoButtons::handleKey (const juce::KeyPress& key, UndoHistory& history)
{
    const auto mods = key.getModifiers();
    // AltGr reports itself as Ctrl with Alt on Windows, so leaving Alt out keeps characters typed
    // with it from undoing.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    // With Ctrl held the text character may be a control code instead of the letter, so the key
    // code is compared as well.
    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto code = key.getKeyCode();
    const auto isZ = character == 'z' || code == 'Z' || code == 'z';
    const auto isY = character == 'y' || code == 'Y' || code == 'y';
    // The `|| true` claims the key even when there is nothing to undo.
    if (isZ && ! mods.isShiftDown())
        return history.undo() || true;
    if ((isZ && mods.isShiftDown()) || (isY && ! mods.isShiftDown()))
        return history.redo() || true;
    return false;
}

void UndoButtons::refresh()
{
    const auto canUndo = history.canUndo(), canRedo = history.canRedo();
    undoButton.setEnabled (canUndo);
    redoButton.setEnabled (canRedo);
    undoButton.setTooltip (canUndo ? "Undo " + history.getUndoDescription() + " (Ctrl+Z)" : juce::String ("Nothing to undo"));
    redoButton.setTooltip (canRedo ? "Redo " + history.getRedoDescription() + " (Ctrl+Shift+Z or Ctrl+Y)"
                                   : juce::String ("Nothing to redo"));
}

void UndoButtons::resized()
{
    auto area = getLocalBounds();
    // Four pixels stay between the buttons: a width of 100 gives 48 to each.
    const auto half = (area.getWidth() - 4) / 2;
    undoButton.setBounds (area.removeFromLeft (half));
    redoButton.setBounds (area.removeFromRight (half));
}
} // namespace amp_ui
