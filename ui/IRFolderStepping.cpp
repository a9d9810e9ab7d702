/*
 * Finds the neighbour of a file by listing and sorting its folder afresh on each call, then
 * searching by name instead of position. Files added or removed between two steps are therefore
 * taken into account.
 */
#include "ui/IRFolderStepping.h"

#include <algorithm>

namespace amp_ui
{
namespace
{
    // Case decides only between names that differ in nothing else, so the order is total.
    bool comesBefore (const juce::String& a, const juce::String& b)
    {
        const auto ignoringCase = a.compareIgnoreCase (b);
        return ignoringCase != 0 ? ignoringCase < 0 : a.compare (b) < 0;
    }

    std::vector<juce::File> wavFilesIn (const juce::File& folder)
    {
        std::vector<juce::File> wavs;
        // Subfolders are not entered. The extension test ignores case, so "ROOM.WAV" counts.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (entry.getFile().hasFileExtension ("wav"))
                wavs.push_back (entry.getFile());

        std::sort (wavs.begin(), wavs.end(), [] (const juce::File& a, const juce::File& b)
                   { return comesBefore (a.getFileName(), b.getFileName()); });
        return wavs;
    }
} // namespace

juce::File stepThroughFolder (const juce::File& current, int direction)
{
    const auto wavs = wavFilesIn (current.getParentDirectory());
    if (wavs.empty())
        return {};

    const auto name = current.getFileName();
    if (direction >= 0)
    {
        // The first name strictly after the current one. With a.wav and c.wav present and b.wav
        // deleted, stepping on from b.wav gives c.wav; from c.wav it wraps to a.wav.
        const auto next = std::find_if (wavs.begin(), wavs.end(), [&] (const juce::File& f)
                                        { return comesBefore (name, f.getFileName()); });
        return next != wavs.end() ? *next : wavs.front();
    }

    // Searching from the end finds the closest earlier name.
    const auto previous = std::find_if (wavs.rbegin(), wavs.rend(), [&] (const juce::File& f)
                                        { return comesBefore (f.getFileName(), name); });
    return previous != wavs.rend() ? *previous : wavs.back();
}
} // namespace amp_ui
