// The header's preset bar, with stand-ins for its dialogs and menu.

#include "EditorFixture.h"
#include "MessagePump.h"
#include "plugin/CleanFactoryPresets.h"
#include "support/UnansweredFifo.h"
#include "ui/presets/PresetBar.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace editor_test
{
namespace
{
    /** Records each question the bar asks; a test answers it. */
    struct FakePresetDialogs final : amp_ui::PresetDialogs
    {
        // The callbacks are kept, not run, so a question stays open until a test calls the stored
        // function. That lets a test look at the disk between the question and its answer.
        struct Log
        {
            std::vector<std::pair<juce::String, std::function<void (const juce::String&)>>> namePrompts; // initial name
            std::vector<std::pair<juce::String, std::function<void()>>> confirmations;                   // question
            juce::StringArray problems;
            std::vector<std::pair<juce::PopupMenu, std::function<void (int)>>> menus;
        };
        // Shared because the bar takes ownership of the dialogs: the fixture's copy of the pointer
        // keeps the entries readable after the bar, and the dialogs with it, has gone.
        std::shared_ptr<Log> log = std::make_shared<Log>();

        void askForName (juce::Component&, const juce::String&, const juce::String& initialName,
                         std::function<void (const juce::String&)> onEntered) override
        {
            log->namePrompts.emplace_back (initialName, std::move (onEntered));
        }
        void confirm (juce::Component&, const juce::String&, const juce::String& question, const juce::String&,
                      std::function<void()> onConfirmed) override
        {
            log->confirmations.emplace_back (question, std::move (onConfirmed));
        }
        // A problem message has no answer to wait for, so its text is all that is kept.
        void showProblem (juce::Component&, const juce::String&, const juce::String& message) override { log->problems.add (message); }
        void showMenu (juce::Component&, const juce::PopupMenu& menu, std::function<void (int)> onChosen) override
        {
            log->menus.emplace_back (menu, std::move (onChosen));
        }
    };

    /** Points the user data folder at a scratch folder before the processor and editor exist. */
    struct ScratchDataHome
    {
        // Supplies only an unused path; the constructor makes a folder there, not a file.
        juce::TemporaryFile root;
        ScratchDataHome()
        {
            root.getFile().createDirectory();
            // The variable belongs to the whole process, and the final 1 replaces any value
            // already set. It has to be in place before anything looks up the preset folder.
            setenv ("XDG_DATA_HOME", root.getFile().getFullPathName().toRawUTF8(), 1);
        }
        // As the first base of the fixture this is destroyed last, so the folder is still there
        // while the editor and processor shut down.
        ~ScratchDataHome()
        {
            unsetenv ("XDG_DATA_HOME");
            root.getFile().deleteRecursively();
        }
        // Builds the path without creating anything. A test that writes a file itself must create
        // the parent folder first.
        juce::File presetFile (const juce::String& name) const
        {
            return root.getFile().getChildFile ("Morvane/Velmora Clean/Presets").getChildFile (name + ".vcpreset");
        }
    };

    // Xlib's default handler prints the error and exits the process; one that returns lets the
    // program carry on.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // Null when nothing is modal or when the frontmost modal component is not an alert window, so
    // callers check it before use.
    juce::AlertWindow* openAlertWindow()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    /** The item of that text in a menu, with its ID and whether it is enabled. */
    std::optional<juce::PopupMenu::Item> menuItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        // The text must match exactly, and the iterator does not enter submenus, so only top-level
        // items are found. The item is returned as a copy, which does not depend on the iterator.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
                return it.getItem();
        return std::nullopt;
    }
} // namespace

// The order of the bases matters: they are built left to right, so the scratch folder and its
// environment variable exist before the editor fixture is set up. The scratch base is private, and
// its path helper is made available to the tests again below.
class PresetBarTest : private ScratchDataHome, public EditorFixture
{
protected:
    PresetBarTest()
    {
        // The log pointer is copied before the dialogs are moved into the bar, since the local
        // pointer is empty afterwards.
        auto dialogs = std::make_unique<FakePresetDialogs>();
        log = dialogs->log;
        bar().setDialogs (std::move (dialogs));
    }

    // Looked up afresh on each call, so it finds the new bar when a test has replaced the editor.
    amp_ui::PresetBar& bar() { return control<amp_ui::PresetBar> ("preset:bar"); }
    juce::TextButton& button (const char* id) { return findControl<juce::TextButton> (bar(), id); }
    // Runs the handler directly, without mouse events or the message queue, so whatever the
    // handler does itself is finished when this returns.
    void click (const char* id) { button (id).onClick(); }

    // The shown name follows a parameter change only once messages are delivered, so this pumps
    // them for up to two seconds instead of comparing at once.
    bool shownNameBecomes (const juce::String& expected)
    {
        return pumpMessagesUntil ([&] { return bar().getShownName() == expected; }, 2000);
    }

    // Takes the value in the parameter's own units, such as 8.0 for a bass knob, and converts it,
    // because the notifying setter expects 0 to 1.
    void setPlain (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }
    float plain (const char* id) { return processor.getValueTree().getRawParameterValue (id)->load(); }

    using ScratchDataHome::presetFile;
    std::shared_ptr<FakePresetDialogs::Log> log;
};

TEST_F (PresetBarTest, SitsInTheHeaderBetweenTitleAndSagMeter)
{
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (252, 11, 238, 24));
    EXPECT_TRUE (bar().isVisible());
    for (const char* id : { "preset:previous", "preset:name", "preset:next", "preset:save" })
    {
        // Button bounds are relative to the bar; adding the bar's position brings them into the
        // same coordinates as the bar's own bounds.
        const auto bounds = button (id).getBounds() + bar().getPosition();
        EXPECT_TRUE (bar().getBounds().contains (bounds)) << id;
        EXPECT_GT (bounds.getWidth(), 20) << id;
    }
    EXPECT_EQ (bar().getShownName(), "Default");
}

TEST_F (PresetBarTest, TheNameGetsAMarkerOnceASettingLeavesThePreset)
{
    setPlain ("clean_bass", 8.0f);
    EXPECT_TRUE (shownNameBecomes ("Default *"));
    // Putting the value back clears the marker, so it reflects a comparison with the preset's
    // values and not merely that something was touched.
    setPlain ("clean_bass", 5.0f);
    EXPECT_TRUE (shownNameBecomes ("Default"));
}

TEST_F (PresetBarTest, ALongNameIsCutButKeepsItsMarker)
{
    const juce::String longName = "A Name Far Too Long For The Little Field In The Header";
    click ("preset:save");
    // Answering the prompt saves the long name as a user preset, which makes it the current one.
    // The bass change that follows then adds the marker.
    log->namePrompts.back().second (longName);
    setPlain ("clean_bass", 8.0f);
    ASSERT_TRUE (shownNameBecomes (longName + " *"));

    const auto& label = findControl<juce::Label> (bar(), "preset:shown");
    EXPECT_TRUE (label.getText().endsWith ("... *")) << label.getText();
    // The suffix of three dots, a space and a star is five characters long; what remains after
    // dropping it must be the beginning of the real name.
    EXPECT_TRUE (longName.startsWith (label.getText().dropLastCharacters (5))) << label.getText();
    EXPECT_LE (label.getFont().getStringWidthFloat (label.getText()), (float) label.getWidth());
    // The tooltip gives the whole name and says what the field is for.
    EXPECT_TRUE (button ("preset:name").getTooltip().startsWith (longName + " *: click for the factory and user presets"))
        << button ("preset:name").getTooltip();
}

TEST_F (PresetBarTest, ArrowsAndMenuLoadPresets)
{
    click ("preset:next");
    EXPECT_EQ (bar().getShownName(), "Sparkling Clean");
    EXPECT_EQ (processor.getPresetName(), "Sparkling Clean");
    const auto& presets = cleanFactoryPresets();
    const auto sparkling = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "Sparkling Clean"; });
    ASSERT_NE (sparkling, presets.end());
    for (const auto& setting : sparkling->settings)
        EXPECT_FLOAT_EQ (plain (setting.parameterId), setting.value) << setting.parameterId;
    click ("preset:previous");
    // The first step back goes from Sparkling Clean to Default, the second passes the start of the
    // list. The scratch folder holds no user presets, so the last entry is a factory one.
    click ("preset:previous");
    EXPECT_EQ (processor.getPresetName(), "Country Chime"); // wrapped round to the last

    click ("preset:name");
    ASSERT_EQ (log->menus.size(), 1u);
    // These are references into the log's last entry, valid here because no further menu is opened
    // before the choice is made.
    const auto& [menu, choose] = log->menus.back();
    const auto surf = menuItem (menu, "Surf Spring");
    ASSERT_TRUE (surf.has_value());
    EXPECT_TRUE (menuItem (menu, "Country Chime")->isTicked);
    EXPECT_FALSE (menuItem (menu, "Rename...")->isEnabled); // a factory preset keeps its name
    choose (surf->itemID);
    EXPECT_EQ (bar().getShownName(), "Surf Spring");
    EXPECT_FLOAT_EQ (plain ("clean_reverb"), 9.6f);
}

TEST_F (PresetBarTest, SaveAsksForANameAndConfirmsBeforeOverwriting)
{
    setPlain ("clean_volume", 6.5f);
    click ("preset:save");
    ASSERT_EQ (log->namePrompts.size(), 1u);
    EXPECT_EQ (log->namePrompts[0].first, ""); // a factory preset is not offered for overwriting
    log->namePrompts[0].second ("Studio A");
    EXPECT_TRUE (presetFile ("Studio A").existsAsFile());
    EXPECT_EQ (bar().getShownName(), "Studio A");

    // The same name again: nothing is written until the user confirms.
    setPlain ("clean_volume", 2.0f);
    click ("preset:save");
    ASSERT_EQ (log->namePrompts.size(), 2u);
    EXPECT_EQ (log->namePrompts[1].first, "Studio A");
    // The volume has changed from 6.5 to 2.0 since the first save, so a write would alter the
    // text. Comparing with this copy shows both that nothing is written early and that confirming
    // does write.
    const auto before = presetFile ("Studio A").loadFileAsString();
    // The name differs from the stored one only in case and must still count as the same preset.
    // The question quotes the existing spelling, and after confirming no second file in lower case
    // may appear.
    log->namePrompts[1].second ("studio a");
    ASSERT_EQ (log->confirmations.size(), 1u);
    EXPECT_TRUE (log->confirmations[0].first.contains ("Studio A"));
    EXPECT_EQ (presetFile ("Studio A").loadFileAsString(), before);
    log->confirmations[0].second();
    EXPECT_NE (presetFile ("Studio A").loadFileAsString(), before);
    EXPECT_FALSE (presetFile ("studio a").existsAsFile());

    // A factory name is refused with a message.
    click ("preset:save");
    log->namePrompts.back().second ("Warm Jazz");
    ASSERT_EQ (log->problems.size(), 1);
    EXPECT_TRUE (log->problems[0].contains ("factory preset")) << log->problems[0];
}

TEST_F (PresetBarTest, RenameAndDeleteTheCurrentUserPresetFromTheMenu)
{
    click ("preset:save");
    log->namePrompts.back().second ("Old Name");

    click ("preset:name");
    // The bytes are UTF-8 for curly quotation marks. The enabled item carries the current user
    // preset's name, so the lookup has to use the full text.
    const auto rename = menuItem (log->menus.back().first, juce::String::fromUTF8 ("Rename \xe2\x80\x9cOld Name\xe2\x80\x9d..."));
    ASSERT_TRUE (rename.has_value() && rename->isEnabled);
    // Choosing the item asks for a name through the same dialog as saving, so the new prompt is
    // the last one in the log.
    log->menus.back().second (rename->itemID);
    log->namePrompts.back().second ("New Name");
    EXPECT_TRUE (presetFile ("New Name").existsAsFile());
    EXPECT_FALSE (presetFile ("Old Name").exists());
    EXPECT_EQ (bar().getShownName(), "New Name");

    click ("preset:name");
    log->menus.back().second (amp_ui::PresetBar::deleteItem);
    ASSERT_FALSE (log->confirmations.empty());
    EXPECT_TRUE (presetFile ("New Name").existsAsFile()); // not before the user confirms
    log->confirmations.back().second();
    EXPECT_FALSE (presetFile ("New Name").exists());
    // Deleting the current preset leaves the bar without one to compare with, and the name shows
    // that together with the marker.
    EXPECT_EQ (bar().getShownName(), "No preset *");
}

TEST_F (PresetBarTest, ABadPresetFileShowsAMessageAndChangesNothing)
{
    presetFile ("Scrambled").getParentDirectory().createDirectory();
    // The XML breaks off inside an attribute, so it cannot be parsed. The file still appears in
    // the menu, and the failure comes only when it is chosen.
    presetFile ("Scrambled").replaceWithText ("<KESTRUNE_STATE><PARAM id=");
    // Moves a setting away from the preset first, so that a load that reset or partly applied
    // values would show up in the treble check below.
    setPlain ("clean_treble", 1.0f);

    click ("preset:name");
    const auto item = menuItem (log->menus.back().first, "Scrambled");
    ASSERT_TRUE (item.has_value());
    log->menus.back().second (item->itemID);

    ASSERT_EQ (log->problems.size(), 1);
    EXPECT_TRUE (log->problems[0].contains ("Scrambled")) << log->problems[0];
    EXPECT_TRUE (log->problems[0].contains ("Nothing was changed")) << log->problems[0];
    EXPECT_FLOAT_EQ (plain ("clean_treble"), 1.0f);
    EXPECT_EQ (processor.getPresetName(), "Default");
}

TEST_F (PresetBarTest, APresetThatCannotBeLoadedIsGreyedInTheMenuWithItsReason)
{
    const auto folder = presetFile ("x").getParentDirectory();
    folder.createDirectory();
    presetFile ("Fine").replaceWithText ("<KESTRUNE_STATE><PARAM id="); // listed; found bad only when loaded
    // The single byte e9 is an accented e in Latin-1 but is not valid UTF-8 when a dot follows it.
    // The path is built as raw bytes and handed to the system call, which creates an empty regular
    // file without any text conversion.
    const auto latin1Name = folder.getFullPathName().toStdString() + "/Caf\xe9.vcpreset";
    ASSERT_EQ (mknod (latin1Name.c_str(), S_IFREG | 0644, 0), 0);
    // An ordinary open for reading on a pipe waits until someone opens it for writing, so building
    // the menu must not try to read this entry.
    const UnansweredFifo pipe (presetFile ("Pipe"));
    // Reading this device never reaches an end, so the link stands for an entry that would keep a
    // reader busy for ever.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presetFile ("Zeros"), true));

    const struct
    {
        // The text as the menu shows it. The invalid byte appears as the replacement character
        // U+FFFD.
        juce::String name;
        const char* reason; // empty: listed as loadable
    } cases[] = {
        { "Fine", "" },
        { "Caf" + juce::String::charToString (0xfffd), "its file name is not valid UTF-8" },
        { "Pipe", "not a regular file" },
        { "Zeros", "not a regular file" },
    };

    click ("preset:name");
    const auto& menu = log->menus.back().first;
    for (const auto& c : cases)
    {
        std::optional<juce::PopupMenu::Item> found;
        // Accepts the bare name or the name followed by a bracket, which is where a reason would
        // begin. A plain prefix match could pick up another preset with a longer name.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == c.name || it.getItem().text.startsWith (c.name + " ("))
                found = it.getItem();
        ASSERT_TRUE (found.has_value()) << c.name;
        EXPECT_EQ (found->isEnabled, juce::String (c.reason).isEmpty()) << found->text;
        EXPECT_TRUE (found->text.contains (c.reason)) << found->text;
    }
    EXPECT_FALSE (pipe.hadToRelease());
}

TEST_F (PresetBarTest, AProjectNamingAPipeAsItsPresetOpensItsEditor)
{
    presetFile ("x").getParentDirectory().createDirectory();
    const UnansweredFifo pipe (presetFile ("Stuck"));
    // This sets only the name, as a restored project might, without loading the file. The pipe is
    // therefore first met when the new editor compares settings.
    processor.setPresetName ("Stuck");

    // The old editor has to go before another is requested. The replacement's bar does not get the
    // fake dialogs, which the fixture's constructor gave to the first one only.
    closeEditor();
    editor.reset (processor.createEditorIfNeeded()); // reads the current preset to compare with it
    EXPECT_EQ (bar().getShownName(), "Stuck *"); // a preset that cannot be read is never equal
    click ("preset:next");
    // Stuck is the only user preset and comes last in the list, so the next step wraps round to
    // the first entry.
    EXPECT_EQ (processor.getPresetName(), "Default"); // the arrows step on from its place
    EXPECT_FALSE (pipe.hadToRelease());
}

TEST_F (PresetBarTest, TheSystemWindowsSaveConfirmAndCloseWithTheEditor)
{
    // A bare Xvfb has no window manager; its harmless errors would end the process.
    XSetErrorHandler (ignoreXError);
    bar().setDialogs (nullptr); // the system's windows

    // A failed assertion in here leaves only the lambda, not the test. Ending the modal state with
    // 1 acts as the accepting button; the answer arrives later through the message queue, so
    // callers wait for its effect.
    const auto typeAndPress = [] (juce::AlertWindow* prompt, const juce::String& name)
    {
        ASSERT_NE (prompt, nullptr);
        ASSERT_NE (prompt->getTextEditor ("name"), nullptr);
        prompt->getTextEditor ("name")->setText (name);
        prompt->exitModalState (1);
    };

    click ("preset:save");
    // Typing goes straight into the name field, its suggestion selected to be typed over.
    ASSERT_NE (openAlertWindow(), nullptr);
    // Focus is not there as soon as the window opens, so messages are pumped until it arrives. The
    // argument false asks about the field itself, not its children.
    EXPECT_TRUE (pumpMessagesUntil ([] { return openAlertWindow()->getTextEditor ("name")->hasKeyboardFocus (false); }, 1000));
    typeAndPress (openAlertWindow(), "Typed In A Window");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return presetFile ("Typed In A Window").existsAsFile(); }, 3000));

    // The same name again: a second window asks before the file is replaced.
    setPlain ("clean_volume", 9.0f);
    const auto before = presetFile ("Typed In A Window").loadFileAsString();
    click ("preset:save");
    typeAndPress (openAlertWindow(), "Typed In A Window");
    // Waiting for any open window would not be enough, since the name prompt may still be closing.
    // The confirmation is recognised by having no name field.
    ASSERT_TRUE (pumpMessagesUntil ([] { return openAlertWindow() != nullptr && openAlertWindow()->getTextEditor ("name") == nullptr; }, 3000));
    EXPECT_EQ (presetFile ("Typed In A Window").loadFileAsString(), before);
    // Drawn as the editor is, without the framework's question mark.
    EXPECT_EQ (openAlertWindow()->getAlertType(), juce::MessageBoxIconType::NoIcon);
    // Compares addresses: the window must use the editor's own look-and-feel object, not another
    // of the same kind.
    EXPECT_EQ (&openAlertWindow()->getLookAndFeel(), &editor->getLookAndFeel());
    openAlertWindow()->exitModalState (1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return presetFile ("Typed In A Window").loadFileAsString() != before; }, 3000));

    // A prompt still open goes with the editor, and nothing is saved.
    click ("preset:save");
    ASSERT_NE (openAlertWindow(), nullptr);
    closeEditor();
    // Closing the editor need not remove the prompt at once, so messages are delivered until no
    // modal component is left.
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 3000));
}

TEST_F (PresetBarTest, AnAnswerArrivingAfterTheEditorClosedDoesNothing)
{
    click ("preset:save");
    click ("preset:name");
    // Copies of the callbacks are called after the bar has been destroyed. They must notice that
    // it is gone and return without saving a file, loading a preset or touching the bar.
    auto answerName = log->namePrompts.back().second;
    auto chooseItem = log->menus.back().second;
    closeEditor();

    answerName ("Too Late");
    chooseItem (2);
    EXPECT_FALSE (presetFile ("Too Late").exists());
    EXPECT_EQ (processor.getPresetName(), "Default");
}
TEST_F (PresetBarTest, AAndBSwitchTheSettingAndTheMenuCopiesOneOverTheOther)
{
    // The two buttons sit in a component of their own inside the bar, so they are looked up
    // through it. Its position is relative to the bar, as is the save button's.
    auto& abButtons = findControl<juce::Component> (bar(), "ab:buttons");
    auto& a = findControl<juce::TextButton> (abButtons, "ab:a");
    auto& b = findControl<juce::TextButton> (abButtons, "ab:b");
    EXPECT_TRUE (a.getToggleState());
    EXPECT_FALSE (b.getToggleState());
    EXPECT_GE (abButtons.getX(), button ("preset:save").getRight()) << "at the bar's right end, after SAVE";
    EXPECT_EQ (abButtons.getRight(), bar().getWidth());

    // Treble is 9 in A and then 1 in B. Returning to A must bring back 9, which shows that each
    // side keeps its own values.
    setPlain ("clean_treble", 9.0f);
    b.onClick();
    EXPECT_TRUE (b.getToggleState());
    EXPECT_FALSE (a.getToggleState());
    setPlain ("clean_treble", 1.0f);
    a.onClick();
    EXPECT_FLOAT_EQ (plain ("clean_treble"), 9.0f);
    EXPECT_TRUE (a.getToggleState());

    click ("preset:name");
    ASSERT_EQ (log->menus.size(), 1u);
    const auto copyBToA = menuItem (log->menus.back().first, "Copy B to A");
    ASSERT_TRUE (copyBToA.has_value());
    ASSERT_TRUE (menuItem (log->menus.back().first, "Copy A to B").has_value());
    // A is the active side, so copying B over it must change the running parameter from 9 to 1 at
    // once while A stays selected.
    log->menus.back().second (copyBToA->itemID);
    EXPECT_FLOAT_EQ (plain ("clean_treble"), 1.0f) << "B over the live A";
    EXPECT_TRUE (a.getToggleState());
    EXPECT_TRUE (log->problems.isEmpty());
}
} // namespace editor_test
