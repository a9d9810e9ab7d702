#pragma once

#include "ui/presets/FactoryPreset.h"
#include "ui/presets/PresetState.h"

#include <map>
#include <optional>
#include <vector>

namespace amp_dsp
{
struct OutsideFileStatus;
}

namespace amp_ui::presets
{
struct PresetFolderEntry;
}

namespace amp_ui::presets
{
/** A preset the user can pick: built in, or a file in the user preset folder. */
struct PresetEntry
{
    juce::String name;
    bool isFactory = false;
    int factoryIndex = -1; // into the catalogue's factory list
    juce::File file;       // a user preset's file
    juce::String problem;  // why the listed file cannot be loaded; empty when it can

    bool isUsable() const noexcept { return problem.isEmpty(); }
};

/** A file in the preset folder that is not listed, and why. */
struct SkippedPresetFile
{
    juce::File file;
    juce::String reason;
};

/** What an operation on a user preset did: the preset it left, or the problem. */
struct PresetOutcome
{
    PresetEntry preset;
    juce::String problem; // empty on success

    bool succeeded() const noexcept { return problem.isEmpty(); }
};

/** The factory presets and the user's preset files: one file per preset, named after it,
    holding the saved state's XML text. Every file is opened as a file from outside (a regular
    file only, never blocking on a pipe or device, read up to a limit). Nothing here touches a
    file outside the user folder;
    the folder is made on the first save. Names compare without regard to letter case, so a
    folder copied to a case-insensitive file system keeps meaning the same. Message thread. */
class PresetLibrary
{
public:
    PresetLibrary (PresetCatalogue catalogue, juce::Identifier stateType);

    struct Listing
    {
        std::vector<PresetEntry> presets; // factory presets in their order, then the user's by name (usable or not)
        std::vector<SkippedPresetFile> skipped;
    };

    /** A file that cannot be loaded (a pipe or device, too large, unreadable, not a preset by
        its first bytes, refused by an earlier load and unchanged since) is listed with its
        problem. No file is read beyond its first bytes, so a large folder lists quickly. */
    Listing list() const;

    /** The listed preset of that name, ignoring letter case, as list() would give it (but
        only its file is looked at). */
    std::optional<PresetEntry> find (const juce::String& name) const;

    /** The preset's state bytes with its name in them, ready for setStateInformation; for a
        listed preset that cannot be loaded, the listing's problem, without touching the file. */
    CheckedState readState (const PresetEntry& preset) const;

    /** The name a typed name gives a user preset, or a problem (empty, a factory name). */
    PresetOutcome checkNewName (const juce::String& typedName) const;

    /** Writes `stateBytes` as the user preset of that name, replacing one of the same name
        (the caller has asked); the old file stays intact if the write fails. */
    PresetOutcome save (const juce::String& typedName, const juce::MemoryBlock& stateBytes);

    PresetOutcome rename (const PresetEntry& preset, const juce::String& typedName);
    PresetOutcome remove (const PresetEntry& preset);

    const PresetCatalogue& getCatalogue() const noexcept { return catalogue; }

    /** Preset files larger than this are refused before they are read. A state carrying the
        copies of two 2 s stereo 96 kHz user IRs is about 3 MB; this leaves room above that. */
    static constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

private:
    std::optional<PresetEntry> findUserPreset (const juce::String& name) const;
    bool isFactoryName (const juce::String& name) const;

    PresetEntry factoryEntry (int index) const;
    PresetEntry listedUserEntry (const PresetFolderEntry& candidate) const;

    /** What keeps a listed file from loading, from its kind, size and first bytes (and what
        an earlier load of it found), without reading it whole. */
    juce::String problemSeenWhenListed (const juce::File& file) const;
    void remember (const juce::File& file, const juce::String& problem) const;
    static juce::String problemOfFile (const amp_dsp::OutsideFileStatus& status);
    static juce::String tooLargeProblem();

    /** A file a load refused, while its size and time stay as they were then. */
    struct KnownBadFile
    {
        juce::int64 size = 0;
        juce::Time modified;
        juce::String problem;
    };

    PresetCatalogue catalogue;
    juce::Identifier stateType;
    mutable std::map<juce::String, KnownBadFile> knownBadFiles; // by full path
};
} // namespace amp_ui::presets
