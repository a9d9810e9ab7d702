/*
 * Lists the preset candidates of a folder with the POSIX directory calls, working on raw name
 * bytes until the end. Names are filtered by extension, marked as folder or not and sorted; only
 * then is each stem decoded to text.
 */
#include "ui/presets/PresetFolderScan.h"
#include "ui/presets/PresetFileNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace amp_ui::presets
{
namespace
{
    bool endsWithExtension (const std::string& name, const std::string& extension)
    {
        if (name.size() < extension.size())
            return false;
        // Only the name's letters are lowered, so the extension must be given in lower case. For
        // "Lead.VCPRESET" (13 bytes, extension 9) the comparison starts at byte 4.
        return std::equal (extension.begin(), extension.end(), name.end() - (std::ptrdiff_t) extension.size(),
                           [] (char a, char b) { return a == (char) std::tolower ((unsigned char) b); });
    }

    bool isFolderEntry (int folderDescriptor, const dirent& entry)
    {
        if (entry.d_type == DT_DIR)
            return true;
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        struct stat status {};
        // Flag 0 follows links, so a link to a folder counts as a folder; a dangling link fails
        // the lookup and does not.
        return fstatat (folderDescriptor, entry.d_name, &status, 0) == 0 && S_ISDIR (status.st_mode);
    }
} // namespace

std::vector<PresetFolderEntry> scanPresetFolder (const juce::File& folder)
{
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (opendir (folder.getFullPathName().toRawUTF8()), closedir);
    if (directory == nullptr)
        return {};

    const std::string extension = presetFileExtension;
    std::vector<std::pair<std::string, bool>> found; // raw name, is a folder
    while (const auto* entry = readdir (directory.get()))
    {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || name.size() == extension.size() || ! endsWithExtension (name, extension))
            continue;
        found.emplace_back (name, isFolderEntry (dirfd (directory.get()), *entry));
    }
    // readdir promises no order. Sorting by bytes puts "LEAD" before "Lead", so the library's
    // first-one-wins rule gives the same result each time.
    std::sort (found.begin(), found.end());

    std::vector<PresetFolderEntry> entries;
    entries.reserve (found.size());
    for (const auto& [rawName, isFolder] : found)
    {
        const auto stemBytes = rawName.size() - extension.size();
        const auto stem = textOfFileNameBytes (rawName.data(), stemBytes);
        const auto suffix = juce::String::fromUTF8 (rawName.data() + stemBytes, (int) extension.size());
        entries.push_back ({ stem.text + suffix, stem.text, stem.isValidUtf8, isFolder });
    }
    return entries;
}
} // namespace amp_ui::presets
