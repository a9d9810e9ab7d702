#include "ui/FileDialogLauncher.h"

namespace amp_ui
{
void launchAsyncFileDialog (juce::FileChooser& chooser, const FileDialogRequest& request,
                            std::function<void (const juce::File&)> onClosed)
{
    // The chooser drops this callback unrun when it is destroyed with its dialog still open.
    chooser.launchAsync (request.flags, [onClosed = std::move (onClosed)] (const juce::FileChooser& closed)
                         { onClosed (closed.getResult()); });
}
} // namespace amp_ui
