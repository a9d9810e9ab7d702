#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace amp_ui
{
/** What the editor asks of a file dialog. */
struct FileDialogRequest
{
    juce::String title;
    juce::String filePatterns;
    int flags = 0; // juce::FileBrowserComponent flags
    juce::File initialFolder; // where the dialog opens; the system's choice when empty
};

/** Shows `chooser` (built from `request`) and returns at once; `onClosed` later receives the
    chosen file, or an empty one when the user cancelled. The editor shows the system's dialog
    through `launchAsyncFileDialog`; tests put in their own so that no real dialog opens. */
using FileDialogLauncher = std::function<void (juce::FileChooser& chooser, const FileDialogRequest& request,
                                               std::function<void (const juce::File&)> onClosed)>;

void launchAsyncFileDialog (juce::FileChooser& chooser, const FileDialogRequest& request,
                            std::function<void (const juce::File&)> onClosed);
} // namespace amp_ui
