/*
 * Stages each output in a temporary file and moves the finished files onto their targets in
 * commit(). protect() records the files being read, open() checks a target against them and
 * against the outputs already staged, and the caller writes to the stream it gets back. Inputs
 * must therefore be protected before outputs are opened, since open() compares only with those
 * recorded so far. Whatever is still staged at destruction is deleted.
 */
#include "PendingOutputs.h"
#include "RenderError.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace velmora_render
{
namespace
{
[[noreturn]] void cannotWrite (const juce::File& file, const juce::String& why)
{
    throw RenderError ("cannot write " + file.getFullPathName().toStdString() + ": " + why.toStdString());
}


} // namespace

PendingOutputs::~PendingOutputs()
{
    // After a successful commit() the list is empty and nothing is deleted here. The stream goes
    // first, so that the file is no longer open when it is removed.
    for (auto& file : staged)
    {
        file.stream.reset();
        file.temporary.deleteFile();
    }
}

void PendingOutputs::protect (const juce::File& input)
{
    // An empty File stands for an input that was not given.
    if (input != juce::File())
        inputs.push_back (amp_dsp::checkOutsideFile (input));
}

// Returns the path the finished file will be moved to: the requested one when nothing exists there
// yet, else the resolved one.
juce::File PendingOutputs::checkedTarget (const juce::File& requested) const
{
    if (requested.isDirectory())
        cannotWrite (requested, "it is a folder");

    const auto status = amp_dsp::checkOutsideFile (requested);
    if (status.problem == amp_dsp::OutsideFileProblem::missing)
    {
        // Writing through a link that leads nowhere would replace the link itself.
        if (requested.isSymbolicLink())
            cannotWrite (requested, "it is a link to a file that does not exist");
        if (! requested.getParentDirectory().isDirectory())
            cannotWrite (requested, "folder does not exist");
        return requested;
    }
    // Other problems in the status do not stop an output, as long as a path was resolved.
    if (status.problem == amp_dsp::OutsideFileProblem::notRegularFile || status.resolvedPath.isEmpty())
        cannotWrite (requested, status.reason);
    for (const auto& input : inputs)
        if (status.isSameFileAs (input))
            cannotWrite (requested, "it is a file this render reads (" + input.resolvedPath + ")");
    return juce::File (status.resolvedPath);
}

juce::OutputStream& PendingOutputs::open (const juce::File& requested)
{
    const auto target = checkedTarget (requested);
    // Resolved targets are compared, so a link and the existing file it leads to count as the same
    // output.
    for (const auto& file : staged)
        if (file.target == target)
            cannotWrite (requested, "it is given for two outputs");

    // Hidden, in the target's folder, so that the final rename stays on one file system.
    const auto folder = target.getParentDirectory();
    Staged file { requested, target, folder.getNonexistentChildFile ("." + target.getFileName() + ".partial", "", false), {} };
    file.stream = std::make_unique<FileWriteStream> (file.temporary);
    if (! file.stream->openedOk())
        cannotWrite (requested, file.stream->getError());
    // The stream is owned through a pointer, so references handed out earlier stay valid when the
    // vector grows and moves its elements.
    staged.push_back (std::move (file));
    return *staged.back().stream;
}

// Finds the entry by the stream's address, so `stream` must come from open() and commit() must not
// have cleared the list yet.
const PendingOutputs::Staged& PendingOutputs::stagedFor (juce::OutputStream& stream) const
{
    for (const auto& file : staged)
        if (file.stream.get() == &stream)
            return file;
    jassertfalse;
    return staged.front();
}

void PendingOutputs::refused (juce::OutputStream& stream, const juce::String& why) const
{
    const auto& file = stagedFor (stream);
    cannotWrite (file.requested, file.stream->getError().isNotEmpty() ? file.stream->getError() : why);
}

void PendingOutputs::commit()
{
    // All files are closed before the first one is moved, because a write error may only show on
    // closing. If one fails here, no target has been touched and the destructor removes the
    // temporaries.
    for (auto& file : staged)
    {
        if (! file.stream->close())
            cannotWrite (file.requested, file.stream->getError());

        // A file written over keeps its permissions, as an editor's save does.
        struct stat existing {};
        // The mask drops the file type bits and keeps the permissions: 0100644 becomes 0644. When
        // the target does not exist, stat fails and the temporary keeps its own mode.
        if (::stat (file.target.getFullPathName().toRawUTF8(), &existing) == 0)
            ::chmod (file.temporary.getFullPathName().toRawUTF8(), existing.st_mode & 07777);
    }
    for (const auto& file : staged)
        if (! file.temporary.moveFileTo (file.target))
            cannotWrite (file.requested, "cannot move the finished file into place: "
                                             + juce::String (std::strerror (errno)));
    staged.clear();
}
} // namespace velmora_render
