// Undo and redo of the user's edits in the editor: every kind of edit is one step that undo
// takes back and redo makes again; a knob gesture is one step however far it moves, quick
// wheel turns join; at most 100 steps are kept; automation and state restores record nothing,
// and a restore from outside forgets the history; the keys and the buttons work.

#include "EditorFixture.h"
#include "MessagePump.h"
#include "ui/CabinetChoiceBox.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace editor_test
{
namespace
{
    using Slot = amp_dsp::DualIRLoader::Slot;

    // Drives the editor's controls as a user would and compares whole settings before and after.
    // The tests share no history, as each has its own processor.
    class UndoHistoryTest : public EditorFixture
    {
    protected:
        UndoHistoryTest()
        {
            processor.setNonRealtime (true);
            processor.prepareToPlay (48000.0, 512);
            folder.getFile().createDirectory();
        }

        // The folder is emptied here, while `folder` still exists: a plain delete, as
        // TemporaryFile does, cannot remove a directory with files in it.
        ~UndoHistoryTest() override { folder.getFile().deleteRecursively(); }

        amp_ui::UndoHistory& history() { return processor.getUndoHistory(); }

        /** Every parameter, both IR sources, the level matches, the A/B slot and the preset name. */
        juce::String setting()
        {
            // File loads end in the background, so the snapshot waits for them. Otherwise two
            // snapshots of the same setting could differ in their paths.
            processor.getIRLoader().waitForPendingLoads (5000);
            juce::String text;
            // Values are normalised and written to four decimals, so a change below that does not
            // count as a difference.
            for (auto* parameter : processor.getParameters())
                text << parameter->getName (32) << "=" << juce::String (parameter->getValue(), 4) << " ";
            auto& loader = processor.getIRLoader();
            text << "A:" << loader.getFilePath (Slot::A) << (loader.getLevelMatch (Slot::A) ? "+match" : "") << " B:"
                 << loader.getFilePath (Slot::B) << (loader.getLevelMatch (Slot::B) ? "+match" : "")
                 << " ab:" << amp_ui::presets::ABCompare::nameOf (processor.getABCompare().getActive())
                 << " preset:" << processor.getPresetName();
            return text;
        }

        juce::Slider& knob (const char* id) { return control<juce::Slider> (id); }

        // The scoped object sends the drag start here and the drag end on return, so all the
        // values fall within one gesture. Each is sent synchronously, so listeners see every one
        // and not just the last.
        void drag (const char* id, std::initializer_list<double> values)
        {
            juce::Slider::ScopedDragNotification gesture (knob (id));
            for (auto value : values)
                knob (id).setValue (value, juce::sendNotificationSync);
        }

        void wheel (const char* id)
        {
            auto& slider = knob (id);
            juce::MouseWheelDetails details {};
            details.deltaY = 0.1f;
            const auto centre = slider.getLocalBounds().getCentre().toFloat();
            // Each turn comes as an event of its own time.
            const auto event = mouseEventAt (slider, centre, centre).withNewPosition (centre);
            // Slider ignores a wheel event that has the same time as the one before it. The
            // counter moves on 1 ms per turn so that none is dropped.
            const juce::Time time (++wheelTime);
            slider.mouseWheelMove (juce::MouseEvent (event.source, event.position, event.mods, 1.0f, 0, 0, 0, 0, &slider, &slider,
                                                     time, event.mouseDownPosition, time, 1, false),
                                   details);
        }

        // The click is posted as a message, so its effect can be checked only after the pump.
        void click (juce::Button& button)
        {
            button.triggerClick();
            pumpMessagesFor (30);
        }

        juce::Component& presetBar() { return control<juce::Component> ("preset:bar"); }

        juce::File writeImpulse (const juce::String& name)
        {
            const auto file = folder.getFile().getChildFile (name);
            juce::AudioBuffer<float> impulse (1, 256);
            impulse.clear();
            impulse.setSample (0, 0, 0.5f);
            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
            // A writer that was made owns the stream, so the unique_ptr must let go of it or it
            // would be deleted twice. If none was made, the unique_ptr still frees it.
            if (writer != nullptr)
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (impulse, 0, impulse.getNumSamples());
            }
            return file;
        }

        // The slot is chosen by where the file lands: x = 100 is meant for A and x = 840 for B.
        void drop (const juce::File& file, Slot slot)
        {
            ampEditor().filesDropped ({ file.getFullPathName() }, slot == Slot::A ? 100 : 840, 480);
        }

        // TemporaryFile only picks an unused name. The constructor makes a directory of it.
        juce::TemporaryFile folder;
        juce::int64 wheelTime = 1000;
    };
} // namespace

TEST_F (UndoHistoryTest, EveryKindOfEditIsOneStepThatUndoAndRedoTake)
{
    const auto irFile = writeImpulse ("room.wav");
    // The order matters, as each edit starts from what the earlier ones left. Going back to a
    // cabinet needs the file loaded in slot A, and the copy over B needs the A/B switch to have
    // made B live.
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        { "knob drag", [&] { drag ("clean_volume", { 5.0, 6.0, 7.5 }); } },
        { "switch", [&] { click (control<juce::Button> ("cab_bypass")); } },
        { "choice", [&] { control<juce::ComboBox> ("os_factor").setSelectedItemIndex (2, juce::sendNotificationSync); } },
        { "cabinet", [&] { control<amp_ui::CabinetChoiceBox> ("ir_b_stock").chooseItem (3); } },
        { "preset load", [&] { click (findControl<juce::Button> (presetBar(), "preset:next")); } },
        { "A/B switch", [&] { click (findControl<juce::Button> (findControl<juce::Component> (presetBar(), "ab:buttons"), "ab:b")); } },
        { "IR load", [&] { drop (irFile, Slot::A); } },
        { "level match", [&] { click (control<juce::Button> ("ir_a:level_match")); } },
        { "file back to a cabinet", [&] { control<amp_ui::CabinetChoiceBox> ("ir_a_stock").chooseItem (2); } },
        { "A/B copy, A over the live B", [&] { ASSERT_EQ (findControl<amp_ui::PresetBar> (*editor, "preset:bar").getABButtons()
                                           .copy (amp_ui::presets::ABCompare::Slot::A, amp_ui::presets::ABCompare::Slot::B), ""); } },
    };

    for (const auto& edit : edits)
    {
        const auto stepsBefore = history().getNumUndoSteps();
        const auto before = setting();
        edit.edit();
        const auto after = setting();
        ASSERT_NE (after, before) << edit.name << " changed nothing";
        // Checked for the drag as well, whose three values must still add a single step.
        ASSERT_EQ (history().getNumUndoSteps(), stepsBefore + 1) << edit.name;

        ASSERT_TRUE (history().undo()) << edit.name;
        EXPECT_EQ (setting(), before) << edit.name;
        // The redo also leaves the edit in place, so the next one builds on it and the steps pile
        // up for the walk back at the end.
        ASSERT_TRUE (history().redo()) << edit.name;
        EXPECT_EQ (setting(), after) << edit.name;
    }

    // And all the way back.
    while (history().canUndo())
        history().undo();
    // 4.2 and an empty path are the state before the first edit, so the steps must undo correctly
    // as a chain and not only one at a time.
    EXPECT_FLOAT_EQ (processor.getValueTree().getRawParameterValue ("clean_volume")->load(), 4.2f);
    EXPECT_EQ (processor.getIRLoader().getFilePath (Slot::A), "");
}

TEST_F (UndoHistoryTest, AGestureIsOneStepAndQuickWheelTurnsJoin)
{
    drag ("clean_treble", { 6.0, 6.5, 7.0, 7.5, 8.0 });
    EXPECT_EQ (history().getNumUndoSteps(), 1);

    for (int i = 0; i < 5; ++i)
        wheel ("clean_bass");
    EXPECT_EQ (history().getNumUndoSteps(), 2) << "five quick turns of one knob";
    const auto bassAfterTurns = knob ("clean_bass").getValue();
    EXPECT_GT (bassAfterTurns, 5.0);

    wheel ("clean_reverb");
    EXPECT_EQ (history().getNumUndoSteps(), 3) << "another knob is another step";

    // With no join time, even turns that follow at once stay apart: two more turns take the count
    // from 3 to 5.
    history().setJoinTimeMs (0.0);
    wheel ("clean_reverb");
    wheel ("clean_reverb");
    EXPECT_EQ (history().getNumUndoSteps(), 5) << "turns apart in time";

    // These three undos take back the three reverb steps, which leaves the joined bass turns on
    // top.
    history().undo();
    history().undo();
    history().undo();
    EXPECT_DOUBLE_EQ (knob ("clean_bass").getValue(), bassAfterTurns);
    history().undo();
    EXPECT_DOUBLE_EQ (knob ("clean_bass").getValue(), 5.0) << "the joined turns go back at once";
    history().undo();
    // 5.8 has no exact float form, so it is compared with a tolerance. 5.0 has one and can be
    // compared exactly.
    EXPECT_NEAR (knob ("clean_treble").getValue(), 5.8, 1.0e-5);
}

TEST_F (UndoHistoryTest, KeepsTheLatestHundredSteps)
{
    // Every drag moves the same knob, so joining is switched off to be sure of 150 separate steps.
    history().setJoinTimeMs (0.0);
    for (int i = 1; i <= 150; ++i)
        drag ("output_level", { -0.1 * i });
    EXPECT_EQ (history().getNumUndoSteps(), amp_ui::UndoHistory::maximumSteps);
    EXPECT_GE (amp_ui::UndoHistory::maximumSteps, 100);

    while (history().canUndo())
        history().undo();
    // The oldest steps are the ones dropped. With a limit of 100, steps 1 to 50 are gone and undo
    // stops at the value step 50 set, -5.0.
    EXPECT_NEAR (knob ("output_level").getValue(), -0.1 * (150 - amp_ui::UndoHistory::maximumSteps), 1.0e-4);
}

TEST_F (UndoHistoryTest, AutomationAndRestoresRecordNothingAndARestoreForgets)
{
    auto& volume = parameter ("clean_volume");
    // Neither this call nor the next is wrapped in a change gesture, and that is what sets them
    // apart from a user's edit.
    volume.setValueNotifyingHost (0.9f); // the host's automation: no gesture
    volume.setValue (0.1f);
    pumpMessagesFor (30);
    EXPECT_FALSE (history().canUndo());

    drag ("clean_bass", { 8.0 });
    ASSERT_TRUE (history().canUndo());

    // The host recalls a project.
    juce::MemoryBlock state;
    // The state is saved with the bass already at 8, so restoring it changes no value. The history
    // must be cleared by the restore itself, not by a difference it finds.
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (history().canUndo()) << "undo past a host's restore would mix two projects";
    EXPECT_DOUBLE_EQ (knob ("clean_bass").getValue(), 8.0);

    // A restore from another thread is forgotten at the next look.
    drag ("clean_bass", { 2.0 });
    // The join makes sure the restore has ended. No messages are pumped afterwards, so `canUndo`
    // has to notice it without their help.
    std::thread ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoHistoryTest, TheKeysAndButtonsUndoAndRedo)
{
    auto& undoButton = control<juce::Component> ("undo:buttons");
    auto& undo = findControl<juce::Button> (undoButton, "undo");
    auto& redo = findControl<juce::Button> (undoButton, "redo");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    drag ("clean_volume", { 9.0 });
    // The buttons follow the history through messages, so their state and tooltip are read after a
    // pump.
    pumpMessagesFor (30);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_TRUE (undo.getTooltip().contains ("Volume")) << undo.getTooltip();

    // `commandModifier` is Cmd on macOS and Ctrl elsewhere, so the same keys serve each platform.
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 'z');
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 'Z');
    const juce::KeyPress redoKeyY ('y', juce::ModifierKeys::commandModifier, 'y');

    // Called on the editor directly, so the test needs no keyboard focus. True means the key was
    // used; false, as for the plain z below, leaves it to others.
    EXPECT_TRUE (editor->keyPressed (undoKey));
    EXPECT_NEAR (knob ("clean_volume").getValue(), 4.2, 1.0e-5);
    EXPECT_TRUE (editor->keyPressed (redoKey));
    EXPECT_DOUBLE_EQ (knob ("clean_volume").getValue(), 9.0);
    EXPECT_TRUE (editor->keyPressed (undoKey));
    EXPECT_TRUE (editor->keyPressed (redoKeyY));
    EXPECT_DOUBLE_EQ (knob ("clean_volume").getValue(), 9.0);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', {}, 'z'))) << "a plain z is not an undo";

    click (undo);
    EXPECT_NEAR (knob ("clean_volume").getValue(), 4.2, 1.0e-5);
    EXPECT_TRUE (redo.isEnabled());
    click (redo);
    EXPECT_DOUBLE_EQ (knob ("clean_volume").getValue(), 9.0);

    // The history outlives the editor.
    closeEditor();
    // Asked through the processor, as the knob and button references above are no longer valid
    // once the editor is gone.
    EXPECT_TRUE (processor.getUndoHistory().canUndo());
}
} // namespace editor_test
