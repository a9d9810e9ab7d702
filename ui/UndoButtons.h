#pragma once

#include "ui/UndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
/** The header's UNDO and REDO, enabled while there is a step to take, with the step's name in
    their tooltips; the keys Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y (Cmd on a Mac) do the same through
    `handleKey`. Component IDs "undo" and "redo". */
class UndoButtons : public juce::Component,
                    private juce::ChangeListener
{
public:
    explicit UndoButtons (UndoHistory& history);
    ~UndoButtons() override;

    /** Undoes or redoes for the undo keys; false for any other key. */
    static bool handleKey (const juce::KeyPress& key, UndoHistory& history);

    void refresh();
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }

    UndoHistory& history;
    juce::TextButton undoButton { "UNDO" };
    juce::TextButton redoButton { "REDO" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoButtons)
};
} // namespace amp_ui
