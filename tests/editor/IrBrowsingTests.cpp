// Loading a user IR from the editor, with a stand-in for the system's file dialog.

#include "EditorFixture.h"
#include "MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace editor_test
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    /** Records each dialog the editor would show; a test then closes one with a result. */
    struct FakeFileDialogs
    {
        // One dialog the editor asked for. It pairs what was asked with the callback that reports
        // the outcome, so a test can decide when, and with which file, the dialog closes.
        struct Launch
        {
            // A copy, so it can still be read after the editor has dropped the dialog.
            amp_ui::FileDialogRequest request;
            // Calling this plays the part of the user. An existing file is a choice and a default
            // juce::File is a cancel.
            std::function<void (const juce::File&)> close;
        };
        // Kept in the order of the requests and not emptied during a test, so a replaced dialog
        // stays reachable by its index while back() is the newest one.
        std::vector<Launch> launches;

        // The returned function keeps a pointer to this object, which must therefore stay where it
        // is for as long as the editor may open a dialog.
        amp_ui::FileDialogLauncher launcher()
        {
            // Nothing is shown and onClosed is not called here. The request stays open until the
            // test calls close, which is what lets a test answer late, twice or after the editor
            // has gone. The chooser is ignored, and no reference to it may be kept, since the
            // editor may replace it.
            return [this] (juce::FileChooser&, const amp_ui::FileDialogRequest& request, std::function<void (const juce::File&)> onClosed)
            { launches.push_back ({ request, std::move (onClosed) }); };
        }
    };

    /** A short mono 48 kHz WAV impulse in a folder of its own. */
    struct ImpulseFile
    {
        // Used only as a unique path in the temporary directory. Declared before file because the
        // constructor needs it to build the file's path.
        juce::TemporaryFile folder;
        juce::File file;

        explicit ImpulseFile (const juce::String& name)
        {
            // The directory has to exist before sibling opens a stream inside it.
            folder.getFile().createDirectory();
            file = sibling (name);
        }

        // Runs before the TemporaryFile member's own destructor, which can delete an empty
        // directory but not one with files in it.
        ~ImpulseFile() { folder.getFile().deleteRecursively(); }

        /** Another impulse (256 samples) in the same folder, at `gain`. */
        juce::File sibling (const juce::String& name, float gain = 1.0f) const
        {
            // The name is used as given, extension included, so WAV data can also be written under
            // a name such as notes.txt.
            const auto other = folder.getFile().getChildFile (name);
            juce::AudioBuffer<float> impulse (1, 256);
            // A new AudioBuffer holds undefined samples. After clearing, the one sample set below
            // is the only energy in the file, so its peak equals gain.
            impulse.clear();
            impulse.setSample (0, 0, gain);

            // JUCE opens an existing file at its end rather than emptying it, so a name should be
            // written only once per folder.
            std::unique_ptr<juce::OutputStream> stream (other.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
            // A writer that was created owns the stream, so the unique_ptr must let go of it or it
            // would be deleted twice. When creation fails the writer is null, ownership stays here
            // and the stream is freed on return.
            if (writer != nullptr)
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (impulse, 0, impulse.getNumSamples());
            }
            // The writer is destroyed as the function returns, which completes the WAV header and
            // closes the file, so the caller can load it at once.
            return other;
        }
    };
} // namespace

// Fixture for tests that go through the Load buttons. A click records a launch in dialogs, the
// test closes that launch with a file, and the outcome is read in two places: the loader's path,
// which changes within the close call, and the status label, which follows only when messages are
// pumped.
class IrBrowsing : public EditorFixture
{
protected:
    FakeFileDialogs dialogs;

    void SetUp() override
    {
        // Prepared, so that the loader's worker builds what it is asked for.
        processor.prepareToPlay (48000.0, 512);
        // Installed before a test can click, so that each request ends up in dialogs.
        ampEditor().setFileDialogLauncher (dialogs.launcher());
    }

    // Calls the handler directly instead of posting a click, so the launch is already recorded
    // when this returns and no messages need pumping.
    void clickLoad (Slot slot) { control<juce::Button> (slot == Slot::A ? "ir_a:load" : "ir_b:load").onClick(); }

    // Empty while the slot has a stock cabinet. It comes from the loader, not from the label, so
    // it can be checked right after a request.
    juce::String filePath (Slot slot) { return processor.getIRLoader().getFilePath (slot); }

    juce::String statusText (Slot slot)
    {
        return control<juce::Label> (slot == Slot::A ? "ir_a:status" : "ir_b:status").getText();
    }

    /** Waits for the editor's next status refresh. */
    void waitForStatusRefresh (Slot slot, const juce::String& expected)
    {
        // Returns as soon as the text matches and gives up after 2000 ms. A text that already
        // matches passes at once, so this cannot show that a line stays unchanged. The message is
        // built after the wait and so prints the text as it was at the timeout.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return statusText (slot) == expected; }, 2000))
            << "status reads \"" << statusText (slot) << "\", expected \"" << expected << "\"";
    }
};

TEST_F (IrBrowsing, AsksForOneWavFileToOpen)
{
    clickLoad (Slot::A);
    // Asserted rather than expected, because the next line indexes the vector.
    ASSERT_EQ (dialogs.launches.size(), 1u);
    const auto& request = dialogs.launches[0].request;
    EXPECT_EQ (request.title, "Select Cabinet Impulse Response (WAV)");
    // Both spellings are listed, which matters where file patterns are matched with regard to
    // case.
    EXPECT_EQ (request.filePatterns, "*.wav;*.WAV");
    // Compared for equality, so an extra flag, such as one for several files or for directories,
    // fails the test.
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
}

TEST_F (IrBrowsing, AChosenFileGoesToTheSlotOfItsButton)
{
    ImpulseFile impulse ("room.wav");
    // The labels are empty until the first refresh. Without this wait lineA would be an empty
    // string, and the comparison at the end would fail once slot A's line appeared.
    waitForStatusRefresh (Slot::A, "IR A: 1x12 Open Ceramic (48000 Hz)");
    const auto lineA = statusText (Slot::A);

    clickLoad (Slot::B);
    ASSERT_EQ (dialogs.launches.size(), 1u);
    dialogs.launches[0].close (impulse.file);

    // No messages are pumped between the close and this check: the request must reach the loader
    // within the callback.
    EXPECT_EQ (filePath (Slot::B), impulse.file.getFullPathName());
    EXPECT_EQ (filePath (Slot::A), juce::String());

    // 256 samples at 48 kHz: 5.3 ms.
    waitForStatusRefresh (Slot::B, "IR B: room.wav (48000 Hz, 5 ms)");
    EXPECT_EQ (statusText (Slot::A), lineA);
}

TEST_F (IrBrowsing, CancelOrSomethingThatIsNotAFileLoadsNothing)
{
    ImpulseFile impulse ("unused.wav");
    waitForStatusRefresh (Slot::B, "IR B: 1x12 Open Alnico (48000 Hz)");

    const juce::File results[] = {
        juce::File(),             // cancelled
        impulse.folder.getFile(), // a directory
    };
    for (const auto& result : results)
    {
        clickLoad (Slot::B);
        // Each pass opens another dialog, so the newest launch is the one to answer.
        dialogs.launches.back().close (result);
        EXPECT_EQ (filePath (Slot::B), juce::String()) << result.getFullPathName();
    }

    // The lines already hold the expected text, so waiting for it would prove nothing. A fixed
    // time gives an unwanted load the chance to show itself.
    pumpMessagesFor (120);
    EXPECT_EQ (statusText (Slot::A), "IR A: 1x12 Open Ceramic (48000 Hz)");
    EXPECT_EQ (statusText (Slot::B), "IR B: 1x12 Open Alnico (48000 Hz)");
}

TEST_F (IrBrowsing, AFileThatIsGoneIsReportedMissingAndTheSlotPlaysOn)
{
    ImpulseFile impulse ("here.wav");
    clickLoad (Slot::B);
    // The name is in an existing folder but no such file was written, as when a file vanishes
    // between being listed and being chosen.
    dialogs.launches.back().close (impulse.folder.getFile().getChildFile ("gone.wav"));
    EXPECT_EQ (filePath (Slot::B), juce::String());
    waitForStatusRefresh (Slot::B, "IR B: gone.wav missing, playing 1x12 Open Alnico");

    // The next request for the slot ends the report.
    clickLoad (Slot::B);
    dialogs.launches.back().close (impulse.file);
    waitForStatusRefresh (Slot::B, "IR B: here.wav (48000 Hz, 5 ms)");
}

TEST_F (IrBrowsing, TheNextBrowseOpensInTheFolderOfTheLastChosenFile)
{
    ImpulseFile impulse ("first.wav");
    clickLoad (Slot::A);
    // Nothing has been chosen yet, so the request carries no folder.
    EXPECT_EQ (dialogs.launches.back().request.initialFolder, juce::File());
    dialogs.launches.back().close (impulse.file);

    clickLoad (Slot::B);
    // The file was chosen for slot A and the second dialog belongs to slot B: the remembered
    // folder is shared by both slots.
    EXPECT_EQ (dialogs.launches.back().request.initialFolder, impulse.folder.getFile());
}

TEST_F (IrBrowsing, ASecondBrowseReplacesTheFirstDialog)
{
    ImpulseFile impulse ("late.wav");
    clickLoad (Slot::A);
    clickLoad (Slot::B);
    // The fake keeps both launches although the editor has replaced the first, so the test can
    // still send the outdated answer.
    ASSERT_EQ (dialogs.launches.size(), 2u);

    // The first dialog's chooser is gone: its answer, arriving late, changes nothing.
    dialogs.launches[0].close (impulse.file);
    EXPECT_EQ (filePath (Slot::A), juce::String());
    EXPECT_EQ (filePath (Slot::B), juce::String());

    // The late answer must not have used up or cancelled the current dialog, which still delivers
    // to its own slot.
    dialogs.launches[1].close (impulse.file);
    EXPECT_EQ (filePath (Slot::B), impulse.file.getFullPathName());
    EXPECT_EQ (filePath (Slot::A), juce::String());
}

TEST_F (IrBrowsing, ClosingTheEditorWithADialogOpenLoadsNothing)
{
    ImpulseFile impulse ("after.wav");
    clickLoad (Slot::A);
    ASSERT_EQ (dialogs.launches.size(), 1u);

    closeEditor();
    // The callback outlives the editor because dialogs holds it, so it has to cope with the editor
    // being gone. The outcome is read from the processor's loader, which the fixture still owns.
    dialogs.launches[0].close (impulse.file);
    EXPECT_EQ (filePath (Slot::A), juce::String());
}

TEST_F (IrBrowsing, StatusLinesStayEmptyUntilTheFirstTick)
{
    // These checks must come before anything pumps messages, since the first refresh fills both
    // lines.
    EXPECT_EQ (statusText (Slot::A), juce::String());
    EXPECT_EQ (statusText (Slot::B), juce::String());
    waitForStatusRefresh (Slot::A, "IR A: 1x12 Open Ceramic (48000 Hz)");
    waitForStatusRefresh (Slot::B, "IR B: 1x12 Open Alnico (48000 Hz)");
}

//==============================================================================
class IrSlotHandling : public IrBrowsing
{
protected:
    // Drops a file at a point given in 100 % coordinates, which are scaled to the editor's current
    // size. At 1410 pixels wide the scale is 1.5, so { 100, 460 } becomes { 150, 690 }. It calls
    // filesDropped directly, without first asking isInterestedInFileDrag as a real drag would.
    void drop (const juce::File& file, juce::Point<int> at100Percent)
    {
        const auto scale = ampEditor().getContentScale();
        juce::StringArray files;
        files.add (file.getFullPathName());
        ampEditor().filesDropped (files, juce::roundToInt ((float) at100Percent.x * scale), juce::roundToInt ((float) at100Percent.y * scale));
    }

    void click (const juce::String& id) { control<juce::Button> (id).onClick(); }

    juce::String fileName (Slot slot) { return juce::File (filePath (slot)).getFileName(); }
};

TEST_F (IrSlotHandling, ADroppedFileGoesToTheSlotUnderItAtAnySize)
{
    ImpulseFile impulse ("dropped.wav");
    for (const auto size : { 940, 1410 })
    {
        // Clears the files left by the previous pass. Otherwise the checks for an empty path below
        // would fail at the second size.
        processor.getIRLoader().requestStockIR (Slot::A, 0);
        processor.getIRLoader().requestStockIR (Slot::B, 1);
        // Multiplying before dividing keeps the integer result exact: 1410 * 560 / 940 is 840,
        // which is 150 %.
        editor->setSize (size, size * 560 / 940);

        drop (impulse.file, { 470, 480 }); // the centre column: no slot
        EXPECT_EQ (filePath (Slot::A), juce::String());
        EXPECT_EQ (filePath (Slot::B), juce::String());
        drop (impulse.file, { 470, 200 }); // the amplifier panel
        EXPECT_EQ (filePath (Slot::A), juce::String());

        drop (impulse.file, { 100, 460 }); // on IR A's stock box
        EXPECT_EQ (filePath (Slot::A), impulse.file.getFullPathName()) << size;
        drop (impulse.file, { 900, 530 }); // beside IR B's status line
        EXPECT_EQ (filePath (Slot::B), impulse.file.getFullPathName()) << size;
    }
    // A slot holds one file, so a drag of two is declined even though both are named as WAV files.
    EXPECT_FALSE (ampEditor().isInterestedInFileDrag ({ "a.wav", "b.wav" }));
}

TEST_F (IrSlotHandling, TheSlotUnderADraggedFileIsOutlinedUntilItLeavesOrDrops)
{
    juce::StringArray files;
    // The test does not create this file: hovering is judged here by position, and nothing is
    // dropped.
    files.add ("/tmp/any.wav");
    auto& target = ampEditor();
    target.fileDragEnter (files, 100, 460);
    EXPECT_EQ (target.getDropTarget(), Slot::A);
    // A pixel on slot A's outline. It is compared below with the same pixel once the drag has
    // moved off, so the test does not depend on the outline's exact colour.
    const auto outlined = render().getPixelAt (17, 480);
    target.fileDragMove (files, 470, 480);
    EXPECT_EQ (target.getDropTarget(), std::nullopt);
    EXPECT_NE (hex (render().getPixelAt (17, 480)), hex (outlined));
    target.fileDragMove (files, 900, 460);
    EXPECT_EQ (target.getDropTarget(), Slot::B);
    // The drag leaves while slot B is the target, so the exit itself has to clear it.
    target.fileDragExit (files);
    EXPECT_EQ (target.getDropTarget(), std::nullopt);
}

TEST_F (IrSlotHandling, ADroppedFileThatIsNotThereIsReportedAndChangesNothing)
{
    ImpulseFile impulse ("x.wav");
    drop (impulse.folder.getFile().getChildFile ("vanished.wav"), { 100, 460 });
    EXPECT_EQ (filePath (Slot::A), juce::String());
    waitForStatusRefresh (Slot::A, "IR A: vanished.wav missing, playing 1x12 Open Ceramic");
}

TEST_F (IrSlotHandling, ADroppedFileThatIsNotAWavLeavesThePreviousIRPlaying)
{
    ImpulseFile impulse ("good.wav");
    drop (impulse.file, { 100, 460 });
    waitForStatusRefresh (Slot::A, "IR A: good.wav (48000 Hz, 5 ms)");

    // A file that is not named as a WAV is refused at the drop: the slot keeps its file.
    const auto text = impulse.folder.getFile().getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    EXPECT_FALSE (ampEditor().isInterestedInFileDrag ({ text.getFullPathName() }));
    // The extension is matched without regard to case, and by name alone, since LOUD.WAV was not
    // written.
    EXPECT_TRUE (ampEditor().isInterestedInFileDrag ({ impulse.folder.getFile().getChildFile ("LOUD.WAV").getFullPathName() }));
    // Goes past the refusal checked above, so filesDropped has to turn the file down itself.
    drop (text, { 100, 460 });
    EXPECT_EQ (fileName (Slot::A), "good.wav");
    waitForStatusRefresh (Slot::A, "IR A: good.wav (48000 Hz, 5 ms)");

    // One that is named so but holds no audio reaches the loader, whose worker drops it:
    // the engine, rate and length of good.wav stay.
    const auto broken = impulse.folder.getFile().getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("not audio"));
    drop (broken, { 100, 460 });
    // The path is taken before the content is read, so the figures mean something only after the
    // worker has finished with broken.wav.
    ASSERT_TRUE (processor.getIRLoader().waitForPendingLoads (5000));
    // 256 samples at 48 kHz last 5.33 ms, reported as whole milliseconds.
    EXPECT_EQ (processor.getIRLoader().getIRLengthMs (Slot::A), 5);
    EXPECT_EQ (processor.getIRLoader().getIRSampleRate (Slot::A), 48000);
}

// A host that has not prepared the plug-in yet (or a Standalone without an audio device)
// leaves a chosen file unbuilt: the line says that it waits for audio, rather than giving the
// previous IR's figures or promising a load that is not under way.
TEST_F (EditorFixture, AChosenFileWaitsForAudioUntilTheHostPreparesThePlugIn)
{
    // This test runs on EditorFixture itself because the SetUp of IrBrowsing already prepares the
    // processor, and the waiting state would not be seen.
    ImpulseFile impulse ("later.wav");
    const auto status = [this] { return control<juce::Label> ("ir_a:status").getText(); };
    processor.getIRLoader().requestFileIR (Slot::A, impulse.file);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return status() == "IR A: later.wav (waiting for audio)"; }, 2000)) << status();

    // No new request is made: preparing is enough for the file asked for earlier to be built.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return status() == "IR A: later.wav (48000 Hz, 5 ms)"; }, 3000)) << status();
}

TEST_F (IrSlotHandling, ArrowsStepThroughTheWavFilesOfTheFolderByNameWrappingAround)
{
    ImpulseFile impulse ("b.wav");
    impulse.sibling ("A.wav");
    impulse.sibling ("c.WAV");
    // The content is a valid WAV, so only its name can keep it out of the steps.
    impulse.sibling ("notes.txt");
    // A directory with a matching name must be skipped too. That leaves A.wav, b.wav and c.WAV,
    // ordered without regard to case; by character code c.WAV would still be last, but A.wav and
    // b.wav show the wrap in both directions.
    impulse.folder.getFile().getChildFile ("d.wav").createDirectory();
    processor.getIRLoader().requestFileIR (Slot::B, impulse.file);

    const struct
    {
        const char* arrow;
        const char* expected;
    } steps[] = {
        { "ir_b:next", "c.WAV" }, { "ir_b:next", "A.wav" }, { "ir_b:next", "b.wav" },
        { "ir_b:previous", "A.wav" }, { "ir_b:previous", "c.WAV" },
    };
    for (const auto& step : steps)
    {
        click (step.arrow);
        EXPECT_EQ (fileName (Slot::B), step.expected) << step.arrow;
    }
    EXPECT_EQ (filePath (Slot::A), juce::String());

    // The current file gone: the arrows go on from where its name would be.
    impulse.folder.getFile().getChildFile ("c.WAV").deleteFile();
    // The last step left the slot on c.WAV. The remaining A.wav and b.wav both sort before it, so
    // the next file is found by wrapping to the start.
    click ("ir_b:next");
    EXPECT_EQ (fileName (Slot::B), "A.wav");
}

TEST_F (IrSlotHandling, ArrowsStepThroughTheStockCabinetsWhenTheSlotHasOne)
{
    auto& stockA = parameter ("ir_a_stock");
    // Starts at cabinet 0, and the third step wraps from 2 back to 0.
    const int expected[] = { 1, 2, 0 };
    for (const auto index : expected)
    {
        click ("ir_a:next");
        // A parameter's value is normalised to 0..1, so it is converted to its own range and
        // rounded before it is compared with an index. Reading the parameter shows that the arrow
        // changes what the host sees, not only the loader.
        EXPECT_EQ (juce::roundToInt (stockA.convertFrom0to1 (stockA.getValue())), index);
    }
    click ("ir_a:previous");
    EXPECT_EQ (juce::roundToInt (stockA.convertFrom0to1 (stockA.getValue())), 2);
    waitForStatusRefresh (Slot::A, "IR A: 4x12 Closed Heavy (48000 Hz)");
}

TEST_F (IrSlotHandling, WhileAFilePlaysTheStockBoxShowsItAndNoCabinet)
{
    ImpulseFile impulse ("room.wav");
    // Item IDs are the cabinet index plus one, because a JUCE combo box uses 0 for no selection.
    auto& boxA = control<amp_ui::CabinetChoiceBox> ("ir_a_stock");
    auto& boxB = control<amp_ui::CabinetChoiceBox> ("ir_b_stock");
    EXPECT_EQ (boxA.getText(), "1x12 Open Ceramic");

    drop (impulse.file, { 100, 460 });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return boxA.getText() == "User: room.wav"; }, 2000)) << boxA.getText();
    EXPECT_EQ (boxA.getSelectedId(), 0); // nothing ticked in its menu
    EXPECT_EQ (boxA.getNumItems(), 3);
    EXPECT_EQ (boxA.getItemText (0), "1x12 Open Ceramic"); // the parameter's order, unchanged
    EXPECT_EQ (boxB.getText(), "1x12 Open Alnico");
    EXPECT_EQ (boxB.getSelectedId(), 2);

    // A long name keeps its start and its extension.
    const auto longName = impulse.sibling ("Celestion G12M Greenback 1960A SM57 off-axis cap edge 2in.wav");
    drop (longName, { 100, 460 });
    // Only the start is awaited, since where the name is cut depends on the width of its text.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return boxA.getText().startsWith ("User: Cel"); }, 2000)) << boxA.getText();
    EXPECT_TRUE (boxA.getText().endsWith (" 2in.wav")) << boxA.getText(); // the end of the name, not only its extension
    EXPECT_TRUE (boxA.getText().containsChar ((juce::juce_wchar) 0x2026)) << boxA.getText();
}

TEST_F (IrSlotHandling, ChoosingAnyCabinetWhileAFilePlaysGoesBackToThatCabinet)
{
    ImpulseFile impulse ("room.wav");
    auto& box = control<amp_ui::CabinetChoiceBox> ("ir_a_stock");
    // The first choice equals the parameter's present value, so no parameter change can trigger
    // the load: the box has to ask for the cabinet itself. The second does change the parameter,
    // from index 0 to 2.
    const struct
    {
        int itemId;
        const char* cabinet;
    } choices[] = {
        { 1, "1x12 Open Ceramic" }, // the one the parameter holds, shown before the file
        { 3, "4x12 Closed Heavy" },
    };
    for (const auto& choice : choices)
    {
        drop (impulse.file, { 100, 460 });
        waitForStatusRefresh (Slot::A, "IR A: room.wav (48000 Hz, 5 ms)");
        // The box shows the file only after a refresh. Choosing earlier would test a box that
        // still had a cabinet selected.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return box.getSelectedId() == 0; }, 2000));
        // While a file plays the loader holds an embedded copy of it. Asserting that here gives
        // the check for null after the choice its meaning.
        ASSERT_NE (processor.getIRLoader().getEmbeddedIR (Slot::A), nullptr);

        box.chooseItem (choice.itemId);
        EXPECT_EQ (filePath (Slot::A), juce::String()) << choice.cabinet;
        EXPECT_EQ (processor.getIRLoader().getEmbeddedIR (Slot::A), nullptr) << choice.cabinet;
        auto& stock = parameter ("ir_a_stock");
        EXPECT_EQ (juce::roundToInt (stock.convertFrom0to1 (stock.getValue())), choice.itemId - 1) << choice.cabinet;
        EXPECT_EQ (box.getText(), choice.cabinet);
        EXPECT_EQ (box.getSelectedId(), choice.itemId);
        waitForStatusRefresh (Slot::A, juce::String ("IR A: ") + choice.cabinet + " (48000 Hz)");

        // The saved state names the cabinet, without the file or its copy.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("irAPath"), juce::String()) << choice.cabinet;
        // A copy for another slot would be allowed; only slot A must have none.
        for (auto* copy : xml->getChildWithTagNameIterator ("EMBEDDED_IR"))
            EXPECT_NE (copy->getStringAttribute ("slot"), "A") << choice.cabinet;
    }

    // The arrow keys choose as the menu does: down from a file shown goes to the first cabinet.
    parameter ("ir_a_stock").setValueNotifyingHost (0.0f); // the first cabinet, so no parameter changes
    drop (impulse.file, { 100, 460 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return box.getSelectedId() == 0; }, 2000));
    // From ID 0 the key moves to ID 1, whose cabinet the parameter already holds, so this is again
    // a choice without a parameter change. The returned true means that the box used the key.
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (filePath (Slot::A), juce::String());
    EXPECT_EQ (box.getSelectedId(), 1);

    // With a stock cabinet playing, choosing the shown one asks for nothing new.
    ASSERT_TRUE (processor.getIRLoader().waitForPendingLoads (2000));
    // The wait above ended the earlier load, so isLoading can only be true now if this choice
    // started another.
    box.chooseItem (1);
    EXPECT_FALSE (processor.getIRLoader().isLoading (Slot::A));
}

TEST_F (IrSlotHandling, ALongFileNameLosesItsMiddleSoThatRateAndLengthStay)
{
    ImpulseFile impulse ("short.wav");
    const auto longName = impulse.sibling ("Celestion G12M Greenback 1960A SM57 off-axis cap edge 2in.wav");
    drop (longName, { 100, 460 });
    auto& status = control<juce::Label> ("ir_a:status");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return status.getText().endsWith ("(48000 Hz, 5 ms)"); }, 2000)) << status.getText();

    const auto text = status.getText();
    EXPECT_TRUE (text.startsWith ("IR A: Celest")) << text;
    EXPECT_TRUE (text.containsChar ((juce::juce_wchar) 0x2026)) << text;
    // The label draws its text inside its border, so that inner width is the room available.
    const auto textWidth = status.getBorderSize().subtractedFrom (status.getLocalBounds()).getWidth();
    // Fitted: squeezed sideways no more than a little, never cut at its end.
    EXPECT_GE (status.getMinimumHorizontalScale(), 0.85f);
    // JUCE may squeeze a label's text down to its minimum horizontal scale before cutting it. At
    // 0.85 a text up to about 1.18 times the room still fits.
    EXPECT_LE (status.getFont().getStringWidthFloat (text) * status.getMinimumHorizontalScale(), (float) textWidth) << text;
    // The label has lost the middle of the name, so the tooltip is where the full path can be
    // read.
    EXPECT_TRUE (status.getTooltip().contains (longName.getFullPathName())) << status.getTooltip();

    // A name that fits is shown whole.
    drop (impulse.file, { 100, 460 });
    waitForStatusRefresh (Slot::A, "IR A: short.wav (48000 Hz, 5 ms)");
}

TEST_F (IrSlotHandling, ALineThatSaysWhatPlaysInsteadShortensItsFileNamesNotItsEnd)
{
    ImpulseFile impulse ("short.wav");
    const auto folder = impulse.folder.getFile();
    const auto playing = impulse.sibling ("Celestion G12M Greenback 1960A SM57 off-axis cap edge 2in.wav");
    const auto gone = folder.getChildFile ("Mesa Rectifier 4x12 V30 SM57 cap edge 1in gone.wav");
    const auto notAudio = folder.getChildFile ("Mesa Rectifier 4x12 V30 SM57 cap edge 1in notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not audio"));

    auto& status = control<juce::Label> ("ir_a:status");
    const auto textWidth = (float) status.getBorderSize().subtractedFrom (status.getLocalBounds()).getWidth();
    // Each case puts something in the slot, then asks for a file that cannot play, so the line has
    // to name both the file asked for and what goes on playing.
    const struct
    {
        juce::File playingBefore; // none: the stock cabinet
        juce::File asked;
        juce::String whatHappened, whatPlays;
        bool fits;
    } cases[] = {
        // Both names give up their middle, and the whole line fits.
        { playing, gone, "missing", playing.getFileName(), true },
        // The reason and the cabinet alone fill the label: the name goes as short as it may, so
        // that the label cuts the least of what plays.
        { {}, notAudio, "unreadable (not a WAV file)", "1x12 Open Ceramic", false },
    };
    for (const auto& c : cases)
    {
        if (c.playingBefore == juce::File())
            processor.getIRLoader().requestStockIR (Slot::A, 0);
        else
            processor.getIRLoader().requestFileIR (Slot::A, c.playingBefore);
        // The earlier sound must be in place before the failing request, or the line could name
        // something else as playing.
        ASSERT_TRUE (processor.getIRLoader().waitForPendingLoads (2000));
        clickLoad (Slot::A);
        dialogs.launches.back().close (c.asked);

        const auto whole = "IR A: " + c.asked.getFileName() + " " + c.whatHappened + ", playing " + c.whatPlays;
        // The part that must survive shortening, from the asked file's extension on: ".wav
        // missing, playing Cel" in the first case, where the second name may lose its middle after
        // three letters, and ".wav unreadable (not a WAV file), playing 1x12 Open Ceramic" in the
        // second.
        const auto keptWhole = ".wav " + c.whatHappened + ", playing " + (c.fits ? c.whatPlays.substring (0, 3) : c.whatPlays);
        // The tooltip holds the unshortened line, so it shows when the report has arrived without
        // depending on where the label was cut.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return status.getTooltip().startsWith (whole); }, 2000)) << status.getTooltip();
        const auto text = status.getText();
        EXPECT_TRUE (text.startsWith ("IR A: Mes")) << text;
        const auto reasonAt = text.indexOf (keptWhole);
        EXPECT_GE (reasonAt, 0) << text;
        const auto ellipsisAt = text.indexOfChar ((juce::juce_wchar) 0x2026);
        EXPECT_GE (ellipsisAt, 0) << text;
        // An ellipsis ahead of the reason shows that the asked file's name was shortened and not
        // the reason.
        EXPECT_LT (ellipsisAt, reasonAt) << text;
        if (c.fits)
        {
            EXPECT_TRUE (text.endsWith (" 2in.wav")) << text;
            EXPECT_GT (text.lastIndexOfChar ((juce::juce_wchar) 0x2026), reasonAt) << text; // the file playing, too
            EXPECT_LE (status.getFont().getStringWidthFloat (text) * status.getMinimumHorizontalScale(), textWidth) << text;
        }
    }
}

TEST_F (IrSlotHandling, LevelMatchShowsItsGainAndIsKeptInTheState)
{
    ImpulseFile impulse ("loud.wav");
    const auto quiet = impulse.sibling ("quiet.wav", 0.1f);
    processor.getIRLoader().requestFileIR (Slot::A, quiet);
    waitForStatusRefresh (Slot::A, "IR A: quiet.wav (48000 Hz, 5 ms)");

    auto& levelMatch = control<juce::Button> ("ir_a:level_match");
    EXPECT_FALSE (levelMatch.getToggleState());
    // triggerClick posts a message instead of acting at once, so messages must be pumped before
    // the button's state can change.
    levelMatch.triggerClick();
    pumpMessagesUntil ([&] { return levelMatch.getToggleState(); }, 500);
    EXPECT_TRUE (processor.getIRLoader().getLevelMatch (Slot::A));
    // 0.65 / 0.1: +16.3 dB.
    waitForStatusRefresh (Slot::A, "IR A: quiet.wav (48000 Hz, 5 ms, +16.3 dB)");
    // A gain that rounds to nothing reads as the value boxes read it, without a sign.
    processor.getIRLoader().requestFileIR (Slot::A, impulse.sibling ("matched.wav", 0.6504f));
    waitForStatusRefresh (Slot::A, "IR A: matched.wav (48000 Hz, 5 ms, 0.0 dB)");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    CleanAmpProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (restored.getIRLoader().getLevelMatch (Slot::A));
    // Only slot A was switched, so this shows that the setting is stored per slot.
    EXPECT_FALSE (restored.getIRLoader().getLevelMatch (Slot::B));
}
} // namespace editor_test
