// What a restored state does to the two IR slots, seen on the processor, where the names
// and native rates of the slots are visible.

#include "MalformedStates.h"
#include "SavedStateBytes.h"
#include "UserIRFiles.h"

#include "plugin/CleanAmpProcessor.h"

#include <gtest/gtest.h>

using namespace state_test;

namespace
{
using Slot = amp_dsp::DualIRLoader::Slot;

// What one slot reports, compared as a whole, so a wrong name, rate or path fails the same
// assertion. The path is what tells a user file from a stock cabinet, whose path is empty.
struct SlotView
{
    std::string name;
    int rate;
    std::string path;

    bool operator== (const SlotView& other) const
    {
        return name == other.name && rate == other.rate && path == other.path;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SlotView. Without it a failed comparison would print raw bytes instead of the three values.
void PrintTo (const SlotView& view, std::ostream* os)
{
    *os << "{ \"" << view.name << "\", " << view.rate << ", \"" << view.path << "\" }";
}

class ProcessorIRRestore : public ::testing::Test
{
protected:
    // Each test starts with A on its default stock cabinet and B on a user file, so a restore that
    // changes either slot can be seen. The ASSERT here also keeps a test body from running on a
    // slot that never loaded.
    void SetUp() override
    {
        loader().prepare ({ 48000.0, 512, 2 });
        // B plays a 44.1 kHz user file, chosen as the editor chooses one.
        loader().requestFileIR (Slot::B, files.wav44k());
        settle();
        ASSERT_EQ (view (Slot::B), userWav());
    }

    amp_dsp::DualIRLoader& loader() { return processor.getIRLoader(); }

    // Loads finish in the background, so the slots are read only after this wait. A fatal
    // assertion leaves only the function it stands in: on a timeout the failure is recorded, but
    // the calling test body goes on.
    void settle() { ASSERT_TRUE (loader().waitForPendingLoads (10000)); }

    SlotView view (Slot slot)
    {
        return { loader().getDisplayName (slot).toStdString(), loader().getIRSampleRate (slot),
                 loader().getFilePath (slot).toStdString() };
    }

    SlotView userWav() const
    {
        // The name is the file name without its extension. The rate is the file's own 44100, not
        // the 48000 the loader was prepared with.
        return { "Small Room 44k", UserIRFiles::wavSampleRate, files.wav44k().getFullPathName().toStdString() };
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void restore (const juce::MemoryBlock& state) { processor.setStateInformation (state.getData(), (int) state.getSize()); }

    /** This processor's own save with slot paths and stock choices replaced, and without
        copies of the IRs, as states were saved before they carried them. */
    juce::MemoryBlock stateWith (const std::optional<juce::String>& irAPath, const std::optional<juce::String>& irBPath,
                                 int stockA, int stockB)
    {
        auto root = rootOf (save());
        // With the copies gone, only the paths and the stock choices are left for a restore to
        // work from.
        root->deleteAllChildElementsWithTagName ("EMBEDDED_IR");
        // An empty string and no value are different inputs: the first writes an attribute that is
        // present but empty, the second removes the attribute altogether.
        const auto setPath = [&] (const char* name, const std::optional<juce::String>& path)
        {
            if (path.has_value())
                root->setAttribute (name, *path);
            else
                root->removeAttribute (name);
        };
        setPath ("irAPath", irAPath);
        setPath ("irBPath", irBPath);
        // The lookup gives null when no child matches, so the save must contain an element for
        // each of these two parameters.
        root->getChildByAttribute ("id", "ir_a_stock")->setAttribute ("value", stockA);
        root->getChildByAttribute ("id", "ir_b_stock")->setAttribute ("value", stockB);
        // Wrapping the text again computes a new length field; the one from the original save
        // would no longer fit the edited text.
        return wrapText (root->toString (juce::XmlElement::TextFormat().singleLine()));
    }

    // Declared before the processor and therefore destroyed after it, so the folder is still there
    // for as long as the processor may read from it.
    UserIRFiles files;
    CleanAmpProcessor processor;
};

// The stock choices the tests write count from 0 in this order: 0 is ceramic, 1 is alnico and 2 is
// closedHeavy.
const SlotView ceramic { "1x12 Open Ceramic", 48000, "" };
const SlotView alnico { "1x12 Open Alnico", 48000, "" };
const SlotView closedHeavy { "4x12 Closed Heavy", 48000, "" };
} // namespace

TEST_F (ProcessorIRRestore, EachSlotComesBackFromItsFileOrElseItsStockChoice)
{
    const auto folder = files.folder();
    // The working directory belongs to the whole process, so it is remembered here and put back at
    // the end of the test.
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory(); // a relative path would find the file from here

    // The slash and 9999 letters make 10 000 characters. The leading slash makes the path
    // absolute, so this case differs from the relative one and turns on length alone.
    const auto longPath = "/" + juce::String::repeatedString ("a", 9999);

    // In the path columns juce::String() stands for an empty attribute and std::nullopt for a
    // missing one. In the second case B names Gone.wav, which does not exist, with stock choice 2,
    // so B is expected on closedHeavy with an empty path.
    const struct
    {
        const char* what;
        std::optional<juce::String> irAPath, irBPath;
        int stockA, stockB;
        SlotView a, b;
    } cases[] = {
        { "B on its file, A on its stock cabinet", juce::String(), files.wav44k().getFullPathName(), 0, 2, ceramic,
          userWav() },
        { "B's file is gone: B's stock choice", juce::String(), folder.getChildFile ("Gone.wav").getFullPathName(), 0,
          2, ceramic, closedHeavy },
        { "A on stock 2 with an empty path", juce::String(), juce::String(), 2, 1, closedHeavy, alnico },
        { "B names a directory", juce::String(), files.directory().getFullPathName(), 0, 2, ceramic, closedHeavy },
        { "B names a file by a relative path", juce::String(), juce::String ("Small Room 44k.wav"), 0, 2, ceramic,
          closedHeavy },
        { "B's path is 10 000 characters long", juce::String(), longPath, 0, 2, ceramic, closedHeavy },
        { "no path attributes: both from their stock choices", std::nullopt, std::nullopt, 1, 2, alnico,
          closedHeavy },
        { "B names a file that is not a WAV: B's stock choice, as for a missing file", juce::String(),
          files.notAWav().getFullPathName(), 0, 1, ceramic, alnico },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // B goes back to the user file before every case. Otherwise a case that expects a stock
        // cabinet could pass on what the previous case had left in the slot.
        loader().requestFileIR (Slot::B, files.wav44k());
        settle();
        ASSERT_EQ (view (Slot::B), userWav());

        restore (stateWith (c.irAPath, c.irBPath, c.stockA, c.stockB));
        settle();
        EXPECT_EQ (view (Slot::A), c.a);
        EXPECT_EQ (view (Slot::B), c.b);
    }

    // Has to come before the fixture is torn down, which deletes the folder that is the working
    // directory until here.
    previousDirectory.setAsCurrentWorkingDirectory();
}

TEST_F (ProcessorIRRestore, ReopenedProcessorPlaysTheSavedFile)
{
    const auto state = save();

    // A second processor shares nothing with the fixture's, so whatever its slot B shows must have
    // come by way of the saved state.
    CleanAmpProcessor reopened;
    auto& reopenedLoader = reopened.getIRLoader();
    reopenedLoader.prepare ({ 48000.0, 512, 2 });
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (reopenedLoader.waitForPendingLoads (10000));

    EXPECT_EQ (reopenedLoader.getDisplayName (Slot::B).toStdString(), "Small Room 44k");
    EXPECT_EQ (reopenedLoader.getIRSampleRate (Slot::B), UserIRFiles::wavSampleRate);
    EXPECT_EQ (reopenedLoader.getDisplayName (Slot::A).toStdString(), "1x12 Open Ceramic");
    EXPECT_EQ (reopenedLoader.getIRSampleRate (Slot::A), 48000);
}

TEST_F (ProcessorIRRestore, ASaveAfterChoosingAnUndecodableFileKeepsWhatPlays)
{
    loader().requestFileIR (Slot::B, files.notAWav());
    settle(); // the decode has failed by now: the previous file and its copy are what plays
    const auto root = rootOf (save());
    // The save names the file that plays, not the one last asked for.
    EXPECT_EQ (root->getStringAttribute ("irBPath").toStdString(), userWav().path);
    const auto* copy = root->getChildByAttribute ("slot", "B");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getStringAttribute ("fileName"), "Small Room 44k.wav");
    EXPECT_EQ (view (Slot::B), userWav());
}

TEST_F (ProcessorIRRestore, MalformedDataLeavesBothSlotsAlone)
{
    const auto before = save();
    const auto slotsBefore = std::make_pair (view (Slot::A), view (Slot::B));
    // The blocks are derived from a state that would put both slots on stock 2. The fixture has A
    // on stock 0 and B on a user file, so a malformed block that was applied after all would show
    // in the slots.
    auto cases = malformedStates (stateWith (juce::String(), juce::String(), 2, 2));
    // The data of this case is well formed; only the size passed with it, -5, is wrong. The loop
    // recognises the case by its label.
    cases.push_back ({ "negative size", stateWith (juce::String(), juce::String(), 2, 2) });

    for (const auto& malformed : cases)
    {
        SCOPED_TRACE (malformed.what);
        const auto size = juce::String (malformed.what) == "negative size" ? -5 : (int) malformed.data.getSize();
        processor.setStateInformation (malformed.data.getData(), size);
        settle();
        EXPECT_EQ (std::make_pair (view (Slot::A), view (Slot::B)), slotsBefore);
        // Comparing whole saves byte by byte also catches a change to any other saved value, which
        // the slot views would not show.
        EXPECT_EQ (save(), before);
    }

    // A null pointer with a positive size, so a check of the size alone would not stop the read.
    processor.setStateInformation (nullptr, 64);
    EXPECT_EQ (save(), before);
}

TEST_F (ProcessorIRRestore, PathsBeyondAsciiComeBack)
{
    // Saved as numeric references; U+1FFFFF is what the framework makes of name bytes
    // that are not UTF-8.
    for (const auto& name : { juce::String (juce::CharPointer_UTF8 ("Amp \xf0\x9f\x8e\xb8 \xc3\xa9")),
                              "Odd " + juce::String::charToString ((juce::juce_wchar) 0x1fffff) })
    {
        SCOPED_TRACE (name.toStdString());
        const auto file = files.folder().getChildFile (name + ".wav");
        // A copy of the real WAV, so the name is the only unusual thing about the file.
        ASSERT_TRUE (files.wav44k().copyFileTo (file));
        loader().requestFileIR (Slot::B, file);
        // Saved without waiting for the load: the state must already name the file just requested.
        // The reopened processor is likewise asked for its path without a wait.
        const auto state = save();

        CleanAmpProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (reopened.getIRLoader().getFilePath (Slot::B), file.getFullPathName());
    }
}
