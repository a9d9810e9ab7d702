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
        struct Launch
        {
            amp_ui::FileDialogRequest request;
            std::function<void (const juce::File&)> close;
        };
        std::vector<Launch> launches;

        amp_ui::FileDialogLauncher launcher()
        {
            return [this] (juce::FileChooser&, const amp_ui::FileDialogRequest& request, std::function<void (const juce::File&)> onClosed)
            { launches.push_back ({ request, std::move (onClosed) }); };
        }
    };

    /** A short mono 48 kHz WAV impulse in a folder of its own. */
    struct ImpulseFile
    {
        juce::TemporaryFile folder;
        juce::File file;

        explicit ImpulseFile (const juce::String& name)
        {
            folder.getFile().createDirectory();
            file = folder.getFile().getChildFile (name);
            juce::AudioBuffer<float> impulse (1, 256);
            impulse.clear();
            impulse.setSample (0, 0, 1.0f);

            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (
                juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
            if (writer != nullptr)
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (impulse, 0, impulse.getNumSamples());
            }
        }

        ~ImpulseFile() { folder.getFile().deleteRecursively(); }
    };
} // namespace

class IrBrowsing : public EditorFixture
{
protected:
    FakeFileDialogs dialogs;

    void SetUp() override
    {
        // Prepared, so that the loader's worker builds what it is asked for.
        processor.prepareToPlay (48000.0, 512);
        ampEditor().setFileDialogLauncher (dialogs.launcher());
    }

    void clickLoad (Slot slot) { control<juce::Button> (slot == Slot::A ? "ir_a:load" : "ir_b:load").onClick(); }

    juce::String filePath (Slot slot) { return processor.getIRLoader().getFilePath (slot); }

    juce::String statusText (Slot slot)
    {
        return control<juce::Label> (slot == Slot::A ? "ir_a:status" : "ir_b:status").getText();
    }

    /** Waits for the editor's next status refresh. */
    void waitForStatusRefresh (Slot slot, const juce::String& expected)
    {
        EXPECT_TRUE (pumpMessagesUntil ([&] { return statusText (slot) == expected; }, 2000))
            << "status reads \"" << statusText (slot) << "\", expected \"" << expected << "\"";
    }
};

TEST_F (IrBrowsing, AsksForOneWavFileToOpen)
{
    clickLoad (Slot::A);
    ASSERT_EQ (dialogs.launches.size(), 1u);
    const auto& request = dialogs.launches[0].request;
    EXPECT_EQ (request.title, "Select Cabinet Impulse Response (WAV)");
    EXPECT_EQ (request.filePatterns, "*.wav;*.WAV");
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
}

TEST_F (IrBrowsing, AChosenFileGoesToTheSlotOfItsButton)
{
    ImpulseFile impulse ("room.wav");
    waitForStatusRefresh (Slot::A, "IR A: 1x12 Open Ceramic (48000 Hz)");
    const auto lineA = statusText (Slot::A);

    clickLoad (Slot::B);
    ASSERT_EQ (dialogs.launches.size(), 1u);
    dialogs.launches[0].close (impulse.file);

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
        dialogs.launches.back().close (result);
        EXPECT_EQ (filePath (Slot::B), juce::String()) << result.getFullPathName();
    }

    pumpMessagesFor (120);
    EXPECT_EQ (statusText (Slot::A), "IR A: 1x12 Open Ceramic (48000 Hz)");
    EXPECT_EQ (statusText (Slot::B), "IR B: 1x12 Open Alnico (48000 Hz)");
}

TEST_F (IrBrowsing, AFileThatIsGoneIsReportedMissingAndTheSlotPlaysOn)
{
    ImpulseFile impulse ("here.wav");
    clickLoad (Slot::B);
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
    EXPECT_EQ (dialogs.launches.back().request.initialFolder, juce::File());
    dialogs.launches.back().close (impulse.file);

    clickLoad (Slot::B);
    EXPECT_EQ (dialogs.launches.back().request.initialFolder, impulse.folder.getFile());
}

TEST_F (IrBrowsing, ASecondBrowseReplacesTheFirstDialog)
{
    ImpulseFile impulse ("late.wav");
    clickLoad (Slot::A);
    clickLoad (Slot::B);
    ASSERT_EQ (dialogs.launches.size(), 2u);

    // The first dialog's chooser is gone: its answer, arriving late, changes nothing.
    dialogs.launches[0].close (impulse.file);
    EXPECT_EQ (filePath (Slot::A), juce::String());
    EXPECT_EQ (filePath (Slot::B), juce::String());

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
    dialogs.launches[0].close (impulse.file);
    EXPECT_EQ (filePath (Slot::A), juce::String());
}

TEST_F (IrBrowsing, StatusLinesStayEmptyUntilTheFirstTick)
{
    EXPECT_EQ (statusText (Slot::A), juce::String());
    EXPECT_EQ (statusText (Slot::B), juce::String());
    waitForStatusRefresh (Slot::A, "IR A: 1x12 Open Ceramic (48000 Hz)");
    waitForStatusRefresh (Slot::B, "IR B: 1x12 Open Alnico (48000 Hz)");
}

} // namespace editor_test
