// --preset and --list-presets: the editor's presets for users without a DAW.

#include "RendererRun.h"
#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Checks how the renderer lists, applies and refuses presets, using a private data folder for each
// test. The setup points XDG_DATA_HOME at a scratch folder and puts one usable preset and one
// broken one there, so runs of the renderer find these and not the user's own. The tests then
// judge the exit status and messages, whether an output file appeared, and the parameter values in
// the state the renderer saved.
class RenderPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the processor is built and before any run; the 1 replaces a value already
        // set in the environment.
        setenv ("XDG_DATA_HOME", scratch.folder.getFullPathName().toRawUTF8(), 1);
        presets.createDirectory();
        writeWav (scratch.file ("in.wav"), clickAt (10, 4800), 48000.0);

        CleanAmpProcessor processor;
        auto* volume = processor.getValueTree().getParameter ("clean_volume");
        // The host-facing setter takes 0 to 1, so the 8.0 is first mapped through the parameter's
        // own range.
        volume->setValueNotifyingHost (volume->convertTo0to1 (8.0f));
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // The preset is made from a real processor state, so the file follows the format if that
        // changes. Its file name, less the extension, is the name the tests ask for.
        const auto text = amp_ui::presets::presetTextFromState (state);
        presets.getChildFile ("My Tone.vcpreset").replaceWithData (text.getData(), text.getSize());
        presets.getChildFile ("Broken.vcpreset").replaceWithText ("not a preset");
    }

    // The environment belongs to the whole test process, so a later test would otherwise still be
    // pointed at this folder.
    void TearDown() override { unsetenv ("XDG_DATA_HOME"); }

    /** The root of the state a render saved. */
    std::unique_ptr<juce::XmlElement> savedRoot()
    {
        juce::MemoryBlock bytes;
        scratch.file ("used.state").loadFileAsData (bytes);
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }

    static double valueOf (const juce::XmlElement& root, const char* id)
    {
        for (auto* param : root.getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return param->getDoubleAttribute ("value");
        // Far from any value the tests expect, so a missing parameter fails the comparison instead
        // of passing as 0.
        return -1000.0;
    }

    // Must stay declared above presets, whose initialiser uses it: members are built in order of
    // declaration.
    ScratchFolder scratch;
    juce::File presets = scratch.folder.getChildFile ("Morvane/Velmora Clean/Presets");
};

TEST_F (RenderPresets, ListShowsFactoryPresetsThenTheUsersWithTheirFolder)
{
    const auto run = runRenderer ({ "--list-presets" });
    EXPECT_EQ (run.exitCode, 0) << run.messages;
    for (const char* expected : { "Default", "Surf Spring", "Edge of Breakup", "My Tone", "Broken" })
        EXPECT_TRUE (run.messages.contains (expected)) << expected << "\n" << run.messages;
    EXPECT_TRUE (run.messages.contains (presets.getFullPathName())) << run.messages;
    // indexOf gives -1 for a missing name, which would pass here as "first"; the loop above has
    // already checked that both are present.
    EXPECT_LT (run.messages.indexOf ("Default"), run.messages.indexOf ("My Tone"));
}

TEST_F (RenderPresets, APresetThatCannotBeUsedIsMarkedAndRefusedWithoutBeingRead)
{
    // Opening a pipe to read waits until someone writes to it, so a renderer that tried would
    // hang.
    ASSERT_EQ (::mkfifo (presets.getChildFile ("Pipe.vcpreset").getFullPathName().toRawUTF8(), 0644), 0);
    // Reading this device never reaches an end. The link also shows that the check looks at the
    // target, not at the link.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presets.getChildFile ("Zeros.vcpreset"), true));
    const auto huge = presets.getChildFile ("Huge.vcpreset");
    ASSERT_TRUE (huge.create());
    // The cast comes before the shift because 64 << 30 is 68719476736, too large for a 32-bit int.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) 64 << 30), 0); // sparse

    const auto listed = runRenderer ({ "--list-presets" });
    EXPECT_EQ (listed.exitCode, 0) << listed.messages;
    const struct
    {
        const char* name;
        const char* mark;
    } cases[] = {
        { "Pipe", "Pipe  (cannot be used: it is not a regular file" },
        { "Zeros", "Zeros  (cannot be used: it is not a regular file" },
        { "Huge", "Huge  (cannot be used: the file is larger than 16 MB" },
        { "Broken", "Broken  (cannot be used: the file is not a preset" },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (listed.messages.contains (c.mark)) << c.mark << "\n" << listed.messages;

        const auto run = runRenderer ({ "--quiet", "--preset", c.name, scratch.file ("in.wav").getFullPathName(),
                                        scratch.file ("out.wav").getFullPathName() });
        EXPECT_EQ (run.exitCode, 2) << c.name << ": " << run.messages;
        EXPECT_TRUE (run.messages.contains (juce::String ("preset '") + c.name + "' cannot be used")) << run.messages;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
    // The line ends right after the name, which shows that a usable preset carries no mark.
    EXPECT_TRUE (listed.messages.contains ("  My Tone\n")) << listed.messages;
}

TEST_F (RenderPresets, APresetStartsTheRenderAndSetsApplyOnTop)
{
    const struct
    {
        const char* preset;
        const char* id;
        double value;
        const char* storedName;
    } cases[] = {
        { "surf spring", "clean_reverb", 9.6, "Surf Spring" },
        { "My Tone", "clean_volume", 8.0, "My Tone" },
    };
    for (const auto& c : cases)
    {
        const auto run = runRenderer ({ "--quiet", "--preset", c.preset, "--set", "clean_treble=2",
                                        "--save-state", scratch.file ("used.state").getFullPathName(),
                                        scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName() });
        // Stops the test on failure; going on could read the used.state left by the round before.
        ASSERT_EQ (run.exitCode, 0) << c.preset << ": " << run.messages;
        const auto root = savedRoot();
        ASSERT_NE (root, nullptr) << c.preset;
        // A tolerance, since the values pass through a float scaled to 0 to 1 on their way.
        EXPECT_NEAR (valueOf (*root, c.id), c.value, 1.0e-4) << c.preset;
        EXPECT_NEAR (valueOf (*root, "clean_treble"), 2.0, 1.0e-4) << c.preset;
        EXPECT_EQ (root->getStringAttribute ("presetName"), c.storedName);
    }
}

TEST_F (RenderPresets, AnUnknownOrBrokenPresetIsAnErrorAndWritesNothing)
{
    const struct
    {
        std::vector<juce::String> arguments;
        const char* message;
    } cases[] = {
        { { "--preset", "Nothing Like It" }, "no preset named 'Nothing Like It'" },
        { { "--preset", "Broken" }, "preset 'Broken' cannot be used: the file is not a preset" },
        { { "--preset", "Default", "--state", "x.state" }, "give --preset or --state, not both" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray arguments;
        for (const auto& argument : c.arguments)
            arguments.add (argument);
        arguments.add (scratch.file ("in.wav").getFullPathName());
        arguments.add (scratch.file ("out.wav").getFullPathName());

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 2) << run.messages;
        EXPECT_TRUE (run.messages.contains (c.message)) << run.messages;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}
} // namespace
