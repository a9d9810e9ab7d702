#pragma once

#include "FileWriteStream.h"

#include "dsp/files/OutsideFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace velmora_render
{
/** Output files written to temporary siblings first and renamed into place only when all
    of them were written, so that a failed run leaves no half file and no partial set.

    Where an output goes is checked before anything is written: a folder, a FIFO, a device or
    a socket is refused (a render never replaces /dev/null), so is any of the files the render
    reads (the same file by another path or link counts); a symbolic link is followed and its
    target replaced, so the link stays. Errors name the system's reason. */
class PendingOutputs
{
public:
    ~PendingOutputs();

    /** A file the render reads; no output may be written over it. */
    void protect (const juce::File& input);

    /** Checks where `target` leads and opens its temporary file; throws RenderError. The
        stream lives until commit() or the end of this object. */
    juce::OutputStream& open (const juce::File& target);

    /** Throws RenderError naming the file of `stream`, with the system's reason when writing
        it failed, else `why`. */
    [[noreturn]] void refused (juce::OutputStream& stream, const juce::String& why) const;

    /** Completes every file and renames it onto its target; throws RenderError if one cannot be. */
    void commit();

private:
    struct Staged
    {
        juce::File requested, target, temporary;
        std::unique_ptr<FileWriteStream> stream;
    };

    juce::File checkedTarget (const juce::File& requested) const;
    const Staged& stagedFor (juce::OutputStream& stream) const;

    std::vector<amp_dsp::OutsideFileStatus> inputs;
    std::vector<Staged> staged;
};
} // namespace velmora_render
