#include "PendingOutputs.h"
#include "RenderError.h"

namespace velmora_render
{
PendingOutputs::~PendingOutputs()
{
    for (const auto& file : staged)
        file.temporary.deleteFile();
}

void PendingOutputs::stage (const juce::File& target, const Writer& writeContent)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        throw RenderError ("cannot write " + target.getFullPathName().toStdString() + ": folder does not exist");
    if (target.isDirectory())
        throw RenderError ("cannot write " + target.getFullPathName().toStdString() + ": it is a folder");

    // Hidden, in the same folder, so that the final rename stays on one file system.
    const auto temporary = folder.getNonexistentChildFile ("." + target.getFileName() + ".partial", "", false);
    staged.push_back ({ target, temporary });

    bool written = false;
    {
        juce::FileOutputStream stream (temporary);
        written = stream.openedOk() && writeContent (stream);
        if (written)
        {
            stream.flush();
            written = stream.getStatus().wasOk();
        }
    }
    if (! written)
        throw RenderError ("cannot write " + target.getFullPathName().toStdString());
}

void PendingOutputs::commit()
{
    for (const auto& file : staged)
        if (! file.temporary.moveFileTo (file.target))
            throw RenderError ("cannot move the finished file into place: " + file.target.getFullPathName().toStdString());
    staged.clear();
}
} // namespace velmora_render
