// The user preset folder: names made safe, save, overwrite, rename and delete, and files that
// are not presets.

#include "ScratchPresetFolder.h"
#include "support/UnansweredFifo.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanFactoryPresets.h"
#include "ui/presets/PresetFileNames.h"
#include "ui/presets/PresetSession.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace preset_test
{
namespace
{
    using amp_ui::presets::PresetLibrary;

    // The terminating zero is not counted, so a file written from this holds exactly the
    // characters of the literal.
    juce::MemoryBlock textOf (const char* text) { return { text, std::strlen (text) }; }

    // The whole state as a host would save it. Comparing two of these byte for byte shows whether
    // a refused load touched any setting or the preset name.
    juce::MemoryBlock stateOf (CleanAmpProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // Takes the value in the parameter's own units and turns it into the 0 to 1 position that
    // setValueNotifyingHost expects. The id must name an existing parameter, because the pointer
    // is used unchecked.
    void setPlain (CleanAmpProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getValueTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Reads in the parameter's own units, so the result compares directly with a value given to
    // setPlain.
    float plain (CleanAmpProcessor& processor, const char* id)
    {
        return processor.getValueTree().getRawParameterValue (id)->load();
    }
} // namespace

// Each test gets a new folder, processor and session. The members are built in this order and
// destroyed in reverse, so the scratch folder is there before the session and outlives it. The
// library is a reference into the session and has to stay declared after it.
class PresetFolder : public ::testing::Test
{
protected:
    ScratchPresetFolder scratch;
    CleanAmpProcessor processor;
    amp_ui::presets::PresetSession session { processor };
    PresetLibrary& library = session.getLibrary();
};

TEST (PresetNames, BecomeFileNamesInsideTheFolder)
{
    // Characters that cannot stand in a file name become underscores, control characters are
    // dropped, and spaces and dots are trimmed from both ends. So "../../etc/passwd" turns into
    // ".._.._etc_passwd" and then loses its two leading dots. A name with nothing left comes back
    // empty.
    const struct
    {
        const char* typed;
        const char* name;
    } cases[] = {
        { "Clean Tone", "Clean Tone" },
        { "AC/DC Crunch", "AC_DC Crunch" },
        { "../../etc/passwd", "_.._etc_passwd" },
        { "..", "" },
        { "  .hidden. ", "hidden" },
        { "a:b*c?d\"e<f>g|h\\i", "a_b_c_d_e_f_g_h_i" },
        { "tab\there", "tabhere" },
        { "   ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (amp_ui::presets::presetNameForFile (c.typed), c.name) << c.typed;

    // 300 characters lie beyond the limit, so the result has to be cut to exactly the maximum
    // length.
    const auto longName = juce::String::repeatedString ("x", 300);
    EXPECT_EQ (amp_ui::presets::presetNameForFile (longName).length(), amp_ui::presets::maxPresetNameLength);
}

TEST (PresetNames, FileNameBytesThatAreNotUtf8BecomeReplacementCharacters)
{
    const juce::String replaced = juce::String::charToString (0xfffd);
    // A sequence that starts well but stops early gives one replacement character, while bytes
    // that can never form a character give one each. For example, 0xed may only be followed by
    // 0x80 to 0x9f, so in ed a0 80 all three bytes are replaced singly and the x after them
    // survives.
    const struct
    {
        const char* bytes;
        juce::String text;
        bool valid;
    } cases[] = {
        { "Clean", "Clean", true },
        { "Caf\xc3\xa9 \xf0\x9f\x8e\xb8", juce::String::fromUTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb8"), true },
        { "Caf\xe9", "Caf" + replaced, false },                       // Latin-1
        { "\xe9.v", replaced + ".v", false },                         // a lead byte never takes plain ASCII
        { "a\xe2\x82", "a" + replaced, false },                       // cut short: one character for the start
        { "\xc0\xbc", replaced + replaced, false },                   // overlong '<'
        { "\xed\xa0\x80x", replaced + replaced + replaced + "x", false }, // a surrogate
        { "\xf4\x90\x80\x80", replaced + replaced + replaced + replaced, false }, // past U+10FFFF
        { "\x80\xbf", replaced + replaced, false },                   // stray continuation bytes
    };
    for (const auto& c : cases)
    {
        const auto decoded = amp_ui::presets::textOfFileNameBytes (c.bytes, std::strlen (c.bytes));
        EXPECT_EQ (decoded.text, c.text) << c.bytes;
        EXPECT_EQ (decoded.isValidUtf8, c.valid) << c.bytes;
    }
}

// A file whose name cannot be decoded still appears in the list, under its replaced name, but can
// be neither read nor loaded.
TEST_F (PresetFolder, ANameThatIsNotUtf8IsListedReadablyAndGreyed)
{
    ASSERT_TRUE (session.saveCurrent ("Good").succeeded());
    scratch.writeUnderRawName ("Caf\xe9.vcpreset", "<KESTRUNE_STATE/>");
    // Here the stray byte is the whole name. It would open a three-byte character, so a decoder
    // that skipped ahead would swallow the start of the extension and the file would no longer
    // count as a preset.
    scratch.writeUnderRawName ("\xe9.vcpreset", "<KESTRUNE_STATE/>");
    const auto replaced = juce::String::charToString (0xfffd);

    const auto listing = library.list();
    // Keyed by the displayed name, so two files shown under the same name would merge and the
    // count of three below would fail.
    std::map<juce::String, amp_ui::presets::PresetEntry> users;
    for (const auto& preset : listing.presets)
        if (! preset.isFactory)
            users[preset.name] = preset;

    ASSERT_EQ (users.size(), 3u);
    EXPECT_TRUE (users["Good"].isUsable());
    for (const auto& name : { "Caf" + replaced, replaced })
    {
        // Checked before the lookup, because operator[] on a map would quietly insert an empty
        // entry for a missing name.
        ASSERT_EQ (users.count (name), 1u) << name;
        const auto& entry = users[name];
        EXPECT_FALSE (entry.isUsable()) << name;
        EXPECT_TRUE (entry.problem.contains ("not valid UTF-8")) << entry.problem;
        // The listing, the read and the load all have to give the same reason in the same words.
        EXPECT_EQ (library.readState (entry).problem, entry.problem);
        EXPECT_EQ (session.load (entry), entry.problem);
    }
}

TEST_F (PresetFolder, NamesThatCannotBeUsedAreRefusedWithAReason)
{
    // The first two have nothing left once dots and spaces are trimmed. The other two belong to
    // factory presets, and "surf spring" shows that the comparison ignores letter case.
    for (const char* typed : { "..", "   ", "Default", "surf spring" })
    {
        const auto outcome = library.checkNewName (typed);
        EXPECT_FALSE (outcome.succeeded()) << typed;
        EXPECT_TRUE (outcome.problem.isNotEmpty()) << typed;
    }

    // This one is accepted, since the slashes become underscores and the result, "_.._escape", is
    // a single file name. The parent folder proves that it does not lead out of the preset folder.
    const auto escaping = library.checkNewName ("../../escape");
    ASSERT_TRUE (escaping.succeeded());
    EXPECT_EQ (escaping.preset.file.getParentDirectory(), scratch.presetFolder());
}

// Follows one preset through its whole life. Each step builds on the file and the preset name left
// by the step before, so their order matters.
TEST_F (PresetFolder, SavesRenamesAndDeletesOneFilePerPresetInTheUserFolder)
{
    EXPECT_FALSE (scratch.presetFolder().exists()); // made on the first save
    const auto factoryCount = cleanFactoryPresets().size();
    // Listing has to work while the folder does not exist yet, and then gives the factory presets
    // alone.
    EXPECT_EQ (library.list().presets.size(), factoryCount);

    setPlain (processor, "clean_volume", 7.0f);
    // The slash becomes an underscore, giving ".._Hot Lead", and trimming the leading dots leaves
    // "_Hot Lead".
    const auto saved = session.saveCurrent ("../Hot Lead");
    ASSERT_TRUE (saved.succeeded()) << saved.problem;
    EXPECT_EQ (saved.preset.name, "_Hot Lead");
    EXPECT_EQ (saved.preset.file, scratch.presetFolder().getChildFile ("_Hot Lead.vcpreset"));
    EXPECT_EQ (processor.getPresetName(), "_Hot Lead");

    // The file is the saved state's XML text, and nothing else was written in the data folder.
    const auto text = saved.preset.file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KESTRUNE_STATE ")) << text;
    // The saved text has to carry the new name, not the one that was current before the save.
    EXPECT_TRUE (text.contains ("presetName=\"_Hot Lead\""));
    // The search is recursive and counts folders too, so a temporary file left behind by the save
    // would make it five.
    EXPECT_EQ (scratch.root.getFile().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 4); // Morvane, Velmora Clean, Presets, the file

    const auto listed = library.list().presets;
    ASSERT_EQ (listed.size(), factoryCount + 1);
    // User presets come after the factory ones, which is why the last entry is the new file.
    EXPECT_EQ (listed.back().name, "_Hot Lead");
    EXPECT_FALSE (listed.back().isFactory);

    const auto renamed = session.rename (listed.back(), "Hot Lead");
    ASSERT_TRUE (renamed.succeeded()) << renamed.problem;
    EXPECT_FALSE (saved.preset.file.exists());
    EXPECT_TRUE (renamed.preset.file.existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "Hot Lead"); // the current preset follows its new name

    // Saving under the same name in other letter case overwrites the one file, keeping its spelling.
    setPlain (processor, "clean_volume", 8.0f);
    const auto overwritten = session.saveCurrent ("HOT LEAD");
    ASSERT_TRUE (overwritten.succeeded());
    EXPECT_EQ (overwritten.preset.file, renamed.preset.file);
    EXPECT_EQ (library.list().presets.size(), factoryCount + 1);

    // The volume is moved away first, so only the load can bring back 8. Reading 7 here would mean
    // that the second save had not reached the file.
    setPlain (processor, "clean_volume", 1.0f);
    ASSERT_TRUE (session.load (*library.find ("hot lead")).isEmpty());
    EXPECT_FLOAT_EQ (plain (processor, "clean_volume"), 8.0f);

    // Removing the preset that is current also clears its name in the processor, so that no saved
    // state goes on naming a deleted file.
    ASSERT_TRUE (session.remove (*library.find ("Hot Lead")).succeeded());
    EXPECT_FALSE (renamed.preset.file.exists());
    EXPECT_EQ (processor.getPresetName(), "");
    EXPECT_EQ (library.list().presets.size(), factoryCount);
}

// A refused rename must leave both files where they were.
TEST_F (PresetFolder, RenameOntoAnotherPresetIsRefused)
{
    ASSERT_TRUE (session.saveCurrent ("One").succeeded());
    ASSERT_TRUE (session.saveCurrent ("Two").succeeded());
    // "two" differs from the existing "Two" only in letter case, which is enough to count as
    // taken.
    const auto outcome = session.rename (*library.find ("One"), "two");
    EXPECT_FALSE (outcome.succeeded());
    EXPECT_TRUE (scratch.presetFolder().getChildFile ("One.vcpreset").existsAsFile());
    // Factory presets can be found like the others but neither renamed nor removed.
    EXPECT_FALSE (session.rename (*library.find ("Default"), "Mine").succeeded());
    EXPECT_FALSE (session.remove (*library.find ("Default")).succeeded());
}

TEST_F (PresetFolder, BadPresetFilesAreRefusedWithAMessageAndChangeNothing)
{
    ASSERT_TRUE (session.saveCurrent ("Good").succeeded());
    const auto good = scratch.presetFolder().getChildFile ("Good.vcpreset").loadFileAsString();

    juce::MemoryBlock huge;
    // One byte past the limit, the smallest size that has to be refused.
    huge.setSize ((size_t) PresetLibrary::maxPresetFileBytes + 1, true);
    huge.fillWith ((juce::uint8) ' ');

    // Each content is wrong in a different way. "Truncated" is the first half of a file that was
    // really saved, so it begins like a good preset and only its missing end gives it away.
    const struct
    {
        const char* name;
        juce::MemoryBlock content;
    } cases[] = {
        { "Empty", {} },
        { "Not XML", textOf ("just some words, no markup") },
        { "Other Root", textOf ("<?xml version=\"1.0\"?> <OTHER_PLUGIN irAPath=\"\"/>") },
        { "Truncated", textOf (good.substring (0, good.length() / 2).toRawUTF8()) },
        { "Not UTF8", textOf ("<KESTRUNE_STATE presetName=\"\xc0\xbc\"/>") },
        { "Repeated Attribute", textOf ("<KESTRUNE_STATE irAPath=\"\" irAPath=\"/x.wav\"/>") },
        { "Doctype", textOf ("<!DOCTYPE x [<!ENTITY a \"b\">]><KESTRUNE_STATE/>") },
        { "Huge", huge },
    };

    setPlain (processor, "clean_treble", 3.3f);
    // Taken after the treble was moved by hand, so that a load which restored even part of a file
    // before refusing it would show up as a difference.
    const auto before = stateOf (processor);
    for (const auto& c : cases)
    {
        scratch.write (juce::String (c.name) + ".vcpreset", c.content);
        // A bad file is still found by its name. It is the load that must refuse it, not the
        // lookup that loses it.
        const auto entry = library.find (c.name);
        ASSERT_TRUE (entry.has_value()) << c.name;
        const auto problem = session.load (*entry);
        EXPECT_TRUE (problem.isNotEmpty()) << c.name;
        EXPECT_EQ (stateOf (processor), before) << c.name << ": " << problem;
    }
    EXPECT_TRUE (library.readState (*library.find ("Huge")).problem.contains ("16 MB")) << library.readState (*library.find ("Huge")).problem;
}

TEST_F (PresetFolder, FilesThatCannotBeListedAreNamedWithTheirReason)
{
    ASSERT_TRUE (session.saveCurrent ("Clean Tone").succeeded());
    // Differs from the saved "Clean Tone" only in letter case, so the test needs a file system
    // that keeps the two apart. The next file takes a factory preset's name in the same way. Both
    // are reported as skipped instead of being listed twice.
    scratch.write ("clean tone.vcpreset", textOf ("<KESTRUNE_STATE/>"));
    scratch.write ("default.vcpreset", textOf ("<KESTRUNE_STATE/>"));
    // Has no preset extension, so it is ignored altogether and appears in neither list.
    scratch.write ("notes.txt", textOf ("not a preset at all"));
    scratch.presetFolder().getChildFile ("Folder.vcpreset").createDirectory();

    const auto listing = library.list();
    juce::StringArray userNames, skippedFiles;
    for (const auto& preset : listing.presets)
        if (! preset.isFactory)
            userNames.add (preset.name);
    for (const auto& skipped : listing.skipped)
    {
        skippedFiles.add (skipped.file.getFileName());
        EXPECT_TRUE (skipped.reason.isNotEmpty());
    }
    // Sorted with letter case counted, which puts "Folder" before the lower-case names. The test
    // thus does not depend on the order in which the folder was read.
    skippedFiles.sort (false);

    EXPECT_EQ (userNames, juce::StringArray ("Clean Tone"));
    EXPECT_EQ (skippedFiles, juce::StringArray ("Folder.vcpreset", "clean tone.vcpreset", "default.vcpreset"));

    // A folder in the way of a save is reported, and stays a folder.
    const auto blocked = session.saveCurrent ("Folder");
    EXPECT_FALSE (blocked.succeeded());
    EXPECT_TRUE (scratch.presetFolder().getChildFile ("Folder.vcpreset").isDirectory());
}

// A link is treated as the folder's own entry. Saving and removing act on the link itself and
// never reach through it.
TEST_F (PresetFolder, SavingOverALinkReplacesTheLinkNotTheFileItPointsTo)
{
    const auto outside = scratch.root.getFile().getChildFile ("outside.txt");
    outside.replaceWithText ("keep me");
    // Nothing has been saved yet, so the folder has to be made by hand before a link can go into
    // it.
    scratch.presetFolder().createDirectory();
    const auto link = scratch.presetFolder().getChildFile ("Linked.vcpreset");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    // Writing straight into the path would follow the link and overwrite the outside file. The
    // save has to put a new regular file in the link's place.
    ASSERT_TRUE (session.saveCurrent ("Linked").succeeded());
    EXPECT_EQ (outside.loadFileAsString(), "keep me");
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (link.loadFileAsString().contains ("KESTRUNE_STATE"));

    ASSERT_TRUE (outside.createSymbolicLink (scratch.presetFolder().getChildFile ("Other.vcpreset"), true));
    ASSERT_TRUE (session.remove (*library.find ("Other")).succeeded());
    EXPECT_TRUE (outside.existsAsFile());
}

// Opening a pipe that has no writer blocks, and reading /dev/zero never ends, so the kind and size
// of a file must be known before it is opened for its content.
TEST_F (PresetFolder, AFileThatWouldHangOrExhaustTheReaderIsListedGreyedAndNeverRead)
{
    ASSERT_TRUE (session.saveCurrent ("Good").succeeded());
    const auto folder = scratch.presetFolder();
    const auto good = folder.getChildFile ("Good.vcpreset");
    // Takes the target as plain text, so a link can point at itself or at nothing. It uses EXPECT_
    // because ASSERT_ returns without a value, which a lambda that returns a file cannot do.
    const auto link = [&] (const char* name, const juce::String& target)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_EQ (::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0) << name;
        return file;
    };

    const UnansweredFifo pipe (folder.getChildFile ("Pipe.vcpreset"));
    ASSERT_TRUE (pipe.wasMade());
    const UnansweredFifo pipeBehindLink (scratch.root.getFile().getChildFile ("elsewhere.fifo"));
    const auto huge = folder.getChildFile ("Huge Sparse.vcpreset");
    ASSERT_TRUE (huge.create());
    // The cast comes before the shift, which keeps the calculation in off_t. 64 shifted by 30 does
    // not fit in a 32-bit int.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) 64 << 30), 0); // 64 GB, no blocks

    // Links are judged by what they lead to, and the last case shows that a link to a good preset
    // is fine. That case has to stay last: its load succeeds and changes the processor, after
    // which the state no longer matches the one taken before the loop.
    const struct
    {
        juce::File file;
        const char* problem;
    } cases[] = {
        { pipe.getFile(), "not a regular file" },
        { link ("Piped.vcpreset", pipeBehindLink.getFile().getFullPathName()), "not a regular file" },
        { link ("Zeros.vcpreset", "/dev/zero"), "not a regular file" },
        { huge, "larger than 16 MB" },
        { link ("Loop.vcpreset", folder.getChildFile ("Loop.vcpreset").getFullPathName()), "too many levels of symbolic links" },
        { link ("Nowhere.vcpreset", folder.getChildFile ("gone").getFullPathName()), "its file is gone" },
        { link ("Linked Good.vcpreset", good.getFullPathName()), "" },
    };

    setPlain (processor, "clean_treble", 3.3f);
    const auto before = stateOf (processor);
    const auto listing = library.list();
    for (const auto& c : cases)
    {
        const auto name = c.file.getFileNameWithoutExtension();
        const auto listed = std::find_if (listing.presets.begin(), listing.presets.end(),
                                          [&] (const amp_ui::presets::PresetEntry& e) { return e.name == name; });
        ASSERT_NE (listed, listing.presets.end()) << name;
        // Any text contains the empty string, so for the good link this line proves nothing and
        // the next one does the checking.
        EXPECT_TRUE (listed->problem.contains (c.problem)) << name << ": " << listed->problem;
        EXPECT_EQ (listed->isUsable(), juce::String (c.problem).isEmpty()) << name;

        // Become so after it was listed: the load looks again, and refuses without reading.
        const amp_ui::presets::PresetEntry unchecked { name, false, -1, c.file, {} };
        const auto problem = session.load (unchecked);
        EXPECT_TRUE (problem.contains (c.problem)) << name << ": " << problem;
        if (problem.isNotEmpty())
        {
            EXPECT_EQ (stateOf (processor), before) << name;
        }
    }
    EXPECT_FALSE (pipe.hadToRelease());
    EXPECT_FALSE (pipeBehindLink.hadToRelease());
}

// A refusal is remembered from one listing to the next, but only for as long as the file stays as
// it was.
TEST_F (PresetFolder, AFileTheLoadRefusedStaysGreyedUntilItChanges)
{
    // The root element's name is complete, so the quick look made for the listing finds nothing
    // wrong. Only the full parse meets the tag that breaks off.
    const auto file = scratch.write ("Cut Short.vcpreset", textOf ("<KESTRUNE_STATE><PARAM id="));
    const auto listed = *library.find ("Cut Short");
    EXPECT_TRUE (listed.isUsable()); // its start looks like a preset
    const auto problem = session.load (listed);
    ASSERT_TRUE (problem.isNotEmpty());

    // A new lookup now carries the reason that the load gave.
    EXPECT_EQ (library.find ("Cut Short")->problem, problem);

    ASSERT_TRUE (session.saveCurrent ("Cut Short").succeeded()); // a good preset over it
    EXPECT_TRUE (library.find ("Cut Short")->isUsable());
    EXPECT_EQ (session.load (*library.find ("Cut Short")), "");
}

TEST_F (PresetFolder, AFileThatIsNoPresetByItsFirstBytesIsGreyedWithTheLoadsReason)
{
    // A file is greyed only when its first bytes already prove that it has no preset root. Leading
    // white space and an XML declaration are passed over, and "Longer Root" shows that the element
    // name must match as a whole, not just at its start. Where the beginning leaves it open, the
    // entry stays usable.
    const struct
    {
        const char* name;
        const char* content;
        bool greyed;
    } cases[] = {
        { "Words", "just some words, no markup", true },
        { "Spaces Then Words", " \n\t words", true },
        { "Other Root", "<?xml version=\"1.0\"?>\n<OTHER_PLUGIN irAPath=\"\"/>", true },
        { "Longer Root", "<KESTRUNE_STATE_OLD/>", true },
        { "Comment First", "<!-- mine --><KESTRUNE_STATE/>", false }, // the load decides
        { "Declaration Only", "<?xml version=\"1.0\"?>", false },
        { "Plain", "<KESTRUNE_STATE/>", false },
    };
    for (const auto& c : cases)
    {
        scratch.write (juce::String (c.name) + ".vcpreset", textOf (c.content));
        const auto listed = library.find (c.name);
        ASSERT_TRUE (listed.has_value()) << c.name;
        EXPECT_EQ (listed->isUsable(), ! c.greyed) << c.name << ": " << listed->problem;
        // Greyed or not, a load refuses exactly what the listing said.
        const auto loadProblem = library.readState ({ listed->name, false, -1, listed->file, {} }).problem;
        // Only greyed entries can be compared, since a usable one has no problem noted even if its
        // load would still fail.
        if (c.greyed)
        {
            EXPECT_EQ (listed->problem, loadProblem) << c.name;
        }
    }
    scratch.write ("Empty.vcpreset", {});
    EXPECT_EQ (library.find ("Empty")->problem, "the file is empty");
}

TEST_F (PresetFolder, AFileGoneSinceItWasListedIsRefused)
{
    const auto file = scratch.write ("Gone.vcpreset", textOf ("<KESTRUNE_STATE/>"));
    // The entry is copied out before the file is deleted, so the load works from a listing that is
    // out of date.
    const auto entry = *library.find ("Gone");
    file.deleteFile();
    EXPECT_EQ (session.load (entry), "its file is gone");
}

TEST_F (PresetFolder, AnUnreadableFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    const auto file = scratch.write ("Locked.vcpreset", textOf ("<KESTRUNE_STATE/>"));
    // Mode 0 takes away reading even from the owner. The folder's own permissions are unchanged,
    // so the file can still be listed and deleted.
    chmod (file.getFullPathName().toRawUTF8(), 0);
    EXPECT_EQ (session.load (*library.find ("Locked")), "the file cannot be read: permission denied");
}
} // namespace preset_test
