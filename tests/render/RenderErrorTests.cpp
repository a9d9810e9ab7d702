// Bad input gets one clear line, exit status 2 and no file at all: not the output, not
// the picture or state asked for alongside, and no temporary left behind.

#include "RendererRun.h"

#include <gtest/gtest.h>

namespace
{
// Runs the renderer once for each table entry, with arguments it must refuse, then checks the exit
// status, the message and what the folder holds. The test body turns an entry's "@" names into
// paths and adds the same three outputs to its arguments. The fixture is built anew for each
// entry, so SetUp lays out its files every time and the closing listing can be compared with
// exactly those.
struct ErrorCase
{
    const char* name;
    std::vector<juce::String> arguments; // "@name" stands for a file in the test's folder
    const char* expectedMessage;
};

class RenderErrors : public ::testing::TestWithParam<ErrorCase>
{
protected:
    void SetUp() override
    {
        // The closing listing accepts these three entries and nothing else, so a file added here
        // has to be added to its expected string too.
        writeWav (scratch.file ("in.wav"), clickAt (10, 4800), 48000.0);
        scratch.file ("notes.txt").replaceWithText ("RIFF? no, just a text file\n");
        scratch.file ("a-folder").createDirectory();
    }

    // "@in.wav" loses its first character and becomes the full path of in.wav in the scratch
    // folder. The file need not exist: "@missing.wav" names an absent input this way.
    juce::StringArray resolve (const std::vector<juce::String>& arguments) const
    {
        juce::StringArray resolved;
        for (const auto& argument : arguments)
            resolved.add (argument.startsWithChar ('@') ? scratch.file (argument.substring (1)).getFullPathName()
                                                        : argument);
        return resolved;
    }

    ScratchFolder scratch;
};

TEST_P (RenderErrors, SayWhatIsWrongOnOneLineAndWriteNothing)
{
    const auto& errorCase = GetParam();
    auto arguments = resolve (errorCase.arguments);
    // Asking for picture, state and sound in every case lets the listing below catch any of the
    // three. In the demo case, "@in.wav" and this out.wav make two files where one is allowed.
    arguments.addArray ({ "--png", scratch.file ("out.png").getFullPathName(),
                          "--save-state", scratch.file ("out.state").getFullPathName(),
                          scratch.file ("out.wav").getFullPathName() });

    const auto run = runRenderer (arguments);

    EXPECT_EQ (run.exitCode, 2);
    const auto message = run.messages.trim();
    EXPECT_TRUE (message.startsWith ("velmora-render: error: ")) << message;
    // The trim above has dropped the closing line break, so a newline found here means a second
    // line.
    EXPECT_FALSE (message.containsChar ('\n')) << message;
    EXPECT_TRUE (message.contains (errorCase.expectedMessage)) << message;

    juce::StringArray left;
    for (const auto& entry : juce::RangedDirectoryIterator (scratch.folder, false, "*",
                                                            juce::File::findFilesAndDirectories))
        left.add (entry.getFile().getFileName());
    // Directory order is not defined, hence the sort before comparing.
    left.sort (false);
    EXPECT_EQ (left.joinIntoString (" "), "a-folder in.wav notes.txt");
}

// Names become part of googletest names, so they must be unique and hold only letters and digits.
// os_factor=3 is the first index past its three choices, which count from 0 to 2.
const ErrorCase errorCases[] = {
    { "MissingInput", { "@missing.wav" }, "input file" },
    { "InputIsAFolder", { "@a-folder" }, "is a folder" },
    { "InputIsNotWav", { "@notes.txt" }, "is not a WAV file" },
    { "UnknownParameter", { "--set", "clean_gain=5", "@in.wav" }, "unknown parameter ID 'clean_gain'" },
    { "KnobAboveRange", { "--set", "clean_volume=10.5", "@in.wav" }, "clean_volume=10.5 is outside its range 0 to 10" },
    { "GainBelowRange", { "--set", "input_gain=-30", "@in.wav" }, "input_gain=-30 is outside its range -24 to 24 dB" },
    { "FilterAboveRange", { "--set", "post_lpf=20000Hz", "@in.wav" }, "outside its range 3000 to 18000 Hz" },
    { "ChoiceIndexBeyondList", { "--set", "os_factor=3", "@in.wav" }, "os_factor takes one of \"2x\", \"4x\", \"8x\"" },
    { "UnknownChoiceText", { "--set", "ir_a_stock=2x12 Closed", "@in.wav" }, "ir_a_stock takes one of" },
    { "SwitchGivenNumber", { "--set", "cab_bypass=0.5", "@in.wav" }, "cab_bypass is a switch" },
    { "NumberThatIsNot", { "--set", "ir_blend=half", "@in.wav" }, "ir_blend takes a number" },
    { "MissingBundle", { "--plugin", "@nowhere.vst3", "@in.wav" }, "plug-in bundle not found" },
    { "UnknownOption", { "--loud", "@in.wav" }, "unknown option --loud" },
    { "BadBlockSize", { "--block", "0", "@in.wav" }, "--block needs a whole number" },
    { "BadLayout", { "--layout", "surround", "@in.wav" }, "--layout takes mono, stereo or mono-to-stereo" },
    { "BadFormat", { "--format", "32", "@in.wav" }, "--format takes float, 24 or 16, not '32'" },
    { "MissingIrFile", { "--ir-b", "@cab.wav", "@in.wav" }, "IR file" },
    { "IrFileNotWav", { "--ir-a", "@notes.txt", "@in.wav" }, "is not a WAV file" },
    { "StateFileOfSomethingElse", { "--state", "@in.wav", "@in.wav" }, "is not a Velmora Clean saved state" },
    { "DemoWithAnInputToo", { "--demo", "@in.wav" }, "with --demo give exactly one output file" },
};

INSTANTIATE_TEST_SUITE_P (BadInput, RenderErrors, ::testing::ValuesIn (errorCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
