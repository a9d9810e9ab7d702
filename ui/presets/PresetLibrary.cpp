/*
 * Lists, finds, reads, saves, renames and deletes presets, joining a fixed factory catalogue with
 * the files of one user folder. Listing and lookup share the folder scan and the same quick check
 * of each file; save and rename both pass the typed name through checkNewName first. Names are
 * compared without regard to letter case, and factory names win over files. A full read that finds
 * bad content records it in knownBadFiles, which later listings consult. Failures come back as
 * problem texts, not exceptions.
 */
#include "ui/presets/PresetLibrary.h"
#include "dsp/files/OutsideFile.h"
#include "ui/presets/PresetFileNames.h"
#include "ui/presets/PresetFolderScan.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace amp_ui::presets
{
namespace
{
    PresetOutcome failed (const juce::String& problem) { return { {}, problem }; }

    // User entries carry the factory index -1 and start without a problem; listedUserEntry fills
    // one in where needed.
    PresetEntry userEntry (const juce::File& file, const juce::String& name) { return { name, false, -1, file, {} }; }
    PresetEntry userEntry (const juce::File& file) { return userEntry (file, file.getFileNameWithoutExtension()); }
} // namespace

juce::String PresetLibrary::tooLargeProblem()
{
    return "the file is larger than " + amp_dsp::describeByteCount ((size_t) maxPresetFileBytes) + ", the most a preset may be";
}

juce::String PresetLibrary::problemOfFile (const amp_dsp::OutsideFileStatus& status)
{
    switch (status.problem)
    {
        case amp_dsp::OutsideFileProblem::none: return {};
        case amp_dsp::OutsideFileProblem::missing: return "its file is gone";
        case amp_dsp::OutsideFileProblem::notRegularFile: return "it is not a regular file";
        case amp_dsp::OutsideFileProblem::tooLarge: return tooLargeProblem();
        // Leaves the switch so that the reason in the status completes the sentence below.
        case amp_dsp::OutsideFileProblem::unreadable: break;
    }
    return "the file " + status.reason;
}

PresetLibrary::PresetLibrary (PresetCatalogue catalogueToUse, juce::Identifier type)
    : catalogue (std::move (catalogueToUse)), stateType (std::move (type))
{
}

PresetLibrary::Listing PresetLibrary::list() const
{
    Listing listing;
    // Lower-case name to place in the list, so that a large folder is listed in n log n.
    std::unordered_map<std::string, size_t> placeOfName;
    const auto keyOf = [] (const juce::String& name) { return name.toLowerCase().toStdString(); };

    for (int i = 0; i < (int) catalogue.factoryPresets.size(); ++i)
    {
        listing.presets.push_back (factoryEntry (i));
        // The first holder of a name keeps its place, as emplace does not overwrite.
        placeOfName.emplace (keyOf (listing.presets.back().name), listing.presets.size() - 1);
    }

    for (const auto& candidate : scanPresetFolder (catalogue.userFolder))
    {
        const auto file = catalogue.userFolder.getChildFile (candidate.fileName);
        if (candidate.isFolder)
        {
            listing.skipped.push_back ({ file, "a folder, not a preset file" });
            continue;
        }

        // The place is recorded before the entry exists, so a new name must be pushed to the list
        // in this same pass. With 3 factory presets the first user file gets place 3. If the name
        // is taken, nothing is inserted and `place` points at the entry that holds it.
        const auto [place, isNew] = placeOfName.emplace (keyOf (candidate.name), listing.presets.size());
        if (! isNew)
        {
            const auto& sameName = listing.presets[place->second];
            listing.skipped.push_back ({ file, sameName.isFactory ? "has the name of a factory preset"
                                                                  : "differs from " + quotedName (sameName.name)
                                                                        + " only in letter case" });
            continue;
        }

        listing.presets.push_back (listedUserEntry (candidate));
    }

    // Only the part after the factory presets is sorted; those keep the catalogue's order. The
    // natural comparison puts "Lead 2" before "Lead 10". Sorting makes the places in placeOfName
    // stale, so it has to come after the last lookup.
    std::stable_sort (listing.presets.begin() + (int) catalogue.factoryPresets.size(), listing.presets.end(),
                      [] (const PresetEntry& a, const PresetEntry& b) { return a.name.compareNatural (b.name) < 0; });
    return listing;
}

// Follows the list's precedence: factory presets first, then the first matching file in byte
// order, so both settle on the same preset for a name.
std::optional<PresetEntry> PresetLibrary::find (const juce::String& name) const
{
    for (int i = 0; i < (int) catalogue.factoryPresets.size(); ++i)
        if (catalogue.factoryPresets[(size_t) i].name.equalsIgnoreCase (name))
            return factoryEntry (i);

    // The file the list would show under that name, checked alone: a lookup opens one file.
    for (const auto& candidate : scanPresetFolder (catalogue.userFolder))
        if (! candidate.isFolder && candidate.name.equalsIgnoreCase (name))
            return listedUserEntry (candidate);
    return std::nullopt;
}

PresetEntry PresetLibrary::factoryEntry (int index) const
{
    return { catalogue.factoryPresets[(size_t) index].name, true, index, {}, {} };
}

PresetEntry PresetLibrary::listedUserEntry (const PresetFolderEntry& candidate) const
{
    auto entry = userEntry (catalogue.userFolder.getChildFile (candidate.fileName), candidate.name);
    // A name with replaced bytes no longer spells the real file, so the file is not looked up and
    // the entry carries this problem instead.
    entry.problem = candidate.nameIsValidUtf8 ? problemSeenWhenListed (entry.file)
                                              : "its file name is not valid UTF-8; rename the file to use it";
    return entry;
}

std::optional<PresetEntry> PresetLibrary::findUserPreset (const juce::String& name) const
{
    // A file that shares a factory preset's name is not found here, since find answers with the
    // factory preset.
    auto found = find (name);
    if (found && found->isFactory)
        return std::nullopt;
    return found;
}

bool PresetLibrary::isFactoryName (const juce::String& name) const
{
    return std::any_of (catalogue.factoryPresets.begin(), catalogue.factoryPresets.end(),
                        [&] (const FactoryPreset& p) { return p.name.equalsIgnoreCase (name); });
}

CheckedState PresetLibrary::readState (const PresetEntry& preset) const
{
    if (preset.isFactory)
    {
        if (preset.factoryIndex < 0 || preset.factoryIndex >= (int) catalogue.factoryPresets.size())
            return { {}, "there is no such factory preset" };
        return stateForFactoryPreset (catalogue.factoryPresets[(size_t) preset.factoryIndex], stateType);
    }

    // A problem noted when the entry was made ends the read without opening the file; a file
    // mended since needs a fresh entry.
    if (! preset.isUsable())
        return { {}, preset.problem };

    const auto& file = preset.file;
    if (file.isDirectory())
        return { {}, "it is a folder, not a preset file" };

    const auto contents = amp_dsp::readOutsideFile (file, (size_t) maxPresetFileBytes);
    if (! contents.status.usable())
        return { {}, problemOfFile (contents.status) };

    auto state = stateFromPresetText (contents.data, stateType, preset.name);
    // Only bad content is remembered. A missing, oversized or unreadable file is detected anew by
    // each listing.
    if (! state.isValid())
        remember (file, state.problem);
    return state;
}

// Keeps listing cheap: the file is opened, its size checked and at most 256 bytes read. Damage
// further in shows up only if an earlier readState recorded it.
juce::String PresetLibrary::problemSeenWhenListed (const juce::File& file) const
{
    amp_dsp::OutsideFileStatus status;
    const auto stream = amp_dsp::openOutsideFile (file, status);
    if (stream == nullptr)
        return problemOfFile (status);
    if (status.size > maxPresetFileBytes)
        return tooLargeProblem();

    char start[256];
    const auto numRead = stream->read (start, (int) sizeof (start));
    if (stream->getReadError().isNotEmpty())
        return "the file " + stream->getReadError();
    // A negative count would turn into a huge size_t, so it is raised to 0.
    if (auto problem = problemAtPresetTextStart (start, (size_t) juce::jmax (0, numRead), stateType); problem.isNotEmpty())
        return problem;

    const auto known = knownBadFiles.find (file.getFullPathName());
    if (known == knownBadFiles.end())
        return {};
    // The old verdict holds only while both size and modification time match the recorded ones.
    if (known->second.size == status.size && known->second.modified == file.getLastModificationTime())
        return known->second.problem;
    knownBadFiles.erase (known); // changed since: worth another try
    return {};
}

void PresetLibrary::remember (const juce::File& file, const juce::String& problem) const
{
    knownBadFiles[file.getFullPathName()] = { file.getSize(), file.getLastModificationTime(), problem };
}

// Decides which file a typed name stands for, without writing anything. Success may mean an
// existing preset: save then overwrites it, while rename refuses unless it is the preset being
// renamed.
PresetOutcome PresetLibrary::checkNewName (const juce::String& typedName) const
{
    // Cleaned before the checks, so they judge the name the file will really get: " Lead/1 " is
    // checked as "Lead_1", and "..." becomes empty and is refused.
    const auto name = presetNameForFile (typedName);
    if (name.isEmpty())
        return failed ("Give the preset a name with at least one letter or digit.");
    if (isFactoryName (name))
        return failed (quotedName (name) + " is a factory preset; choose another name.");

    // An existing preset of that name (in any letter case) keeps its file and its spelling.
    if (auto existing = findUserPreset (name))
        return { *existing, {} };
    return { userEntry (catalogue.userFolder.getChildFile (name + presetFileExtension)), {} };
}

PresetOutcome PresetLibrary::save (const juce::String& typedName, const juce::MemoryBlock& stateBytes)
{
    auto outcome = checkNewName (typedName);
    if (! outcome.succeeded())
        return outcome;

    // Converted before the folder is touched, so an empty state neither creates the folder nor
    // replaces a preset.
    const auto text = presetTextFromProcessorState (stateBytes);
    if (text.isEmpty())
        return failed ("The plug-in gave no state to save.");

    const auto& file = outcome.preset.file;
    if (file.getParentDirectory() != catalogue.userFolder)
        return failed ("That name does not make a file inside the preset folder.");
    if (! catalogue.userFolder.createDirectory())
        return failed ("The preset folder " + catalogue.userFolder.getFullPathName() + " cannot be made.");
    // The lookup in checkNewName passes over folders, so one with the preset's file name is first
    // noticed here.
    if (file.isDirectory())
        return failed ("A folder named " + quotedName (file.getFileName()) + " is in the way in the preset folder.");

    // Written beside the target and moved over it: a failed write leaves the old preset, and a
    // link in the folder is replaced rather than followed.
    juce::TemporaryFile temporary (file);
    // The target is replaced only after the whole text has been written, as the second call is
    // skipped when the first fails.
    if (! temporary.getFile().replaceWithData (text.getData(), text.getSize()) || ! temporary.overwriteTargetFileWithTemporary())
        return failed ("The preset " + quotedName (outcome.preset.name) + " cannot be written in "
                       + catalogue.userFolder.getFullPathName() + ".");
    return outcome;
}

PresetOutcome PresetLibrary::rename (const PresetEntry& preset, const juce::String& typedName)
{
    if (preset.isFactory)
        return failed ("Factory presets cannot be renamed.");
    if (! preset.file.existsAsFile())
        return failed ("The preset " + quotedName (preset.name) + " is no longer in the preset folder.");

    auto outcome = checkNewName (typedName);
    if (! outcome.succeeded())
        return outcome;

    // Only a change of letter case may land on the preset's own file.
    const auto target = catalogue.userFolder.getChildFile (presetNameForFile (typedName) + presetFileExtension);
    // Renaming "lead" to "Lead" finds the preset's own file and passes; the target is built from
    // the typed name because checkNewName returns the old spelling. Any other existing file stops
    // the rename.
    if (outcome.preset.file.existsAsFile() && outcome.preset.file != preset.file)
        return failed ("A preset named " + quotedName (outcome.preset.name) + " already exists.");
    if (! preset.file.moveFileTo (target))
        return failed ("The preset " + quotedName (preset.name) + " cannot be renamed.");
    return { userEntry (target), {} };
}

PresetOutcome PresetLibrary::remove (const PresetEntry& preset)
{
    if (preset.isFactory)
        return failed ("Factory presets cannot be deleted.");
    // Only a file directly inside the user folder is deleted, whatever path the entry carries.
    if (preset.file.getParentDirectory() != catalogue.userFolder || ! preset.file.existsAsFile())
        return failed ("The preset " + quotedName (preset.name) + " is no longer in the preset folder.");
    if (! preset.file.deleteFile())
        return failed ("The preset " + quotedName (preset.name) + " cannot be deleted.");
    // The returned entry still names the preset, but its file is gone.
    return { preset, {} };
}
} // namespace amp_ui::presets
