// The command lines of the renderer and the other tools: one parser, so --help, --version,
// "--" and errors behave alike everywhere.

#include "RendererRun.h"

#include <gtest/gtest.h>

namespace
{
// Runs each command-line tool as a program of its own and checks its exit status and the text it
// printed. The table of tools feeds a parameterised suite, so the same help, version and error
// checks run once for every row; the fixture builds the command from the row's path and matches
// the output against the row's name. The plain tests after it cover what belongs to one tool or a
// few: value ranges, stray arguments, and the renderer's "--" and repeated options. Success is
// status 0, and a mistake in the arguments is status 2 with a message that starts with the tool's
// name.
struct Tool
{
    // Must be spelled as the tool prints it, since the usage, version and error checks all compare
    // against it. Without its hyphens it also becomes the test's name.
    const char* name;
    const char* path;
    // Everything but the one mistake should be acceptable, so that the error can only be about
    // that mistake: the renderer's row adds --demo and an output name to its bad --block.
    std::vector<juce::String> badValue; // arguments with a value the tool refuses
    // Searched for inside the message, so it may stop early, as the --minutes row does before the
    // refused value.
    const char* badValueMessage;
};

// One row adds a tool to all the shared checks. A single macro guards the whole second group, so a
// build that defines VELMORA_PLUGIN_TABLE_EXE must define the paths of the other tools in that
// group too.
const Tool tools[] = {
    { "velmora-render", VELMORA_RENDER_EXE, { "--block", "0", "--demo", "out.wav" }, "--block needs a whole number" },
    { "editor-snapshot", VELMORA_SNAPSHOT_EXE, { "--size", "2.5" }, "--size takes a number from 0.75 to 2, not '2.5'" },
    { "cabgen", VELMORA_CABGEN_EXE, { "no-such-folder" }, "folder no-such-folder does not exist" },
#ifdef VELMORA_PLUGIN_TABLE_EXE
    { "plugin-table", VELMORA_PLUGIN_TABLE_EXE, { "--seconds", "0" }, "--seconds takes a number from 0.05 to 60, not '0'" },
    { "render-memory-bench", VELMORA_RENDER_MEMORY_BENCH_EXE, { "--minutes", "-1" }, "--minutes takes a number from 0.1 to 180" },
    { "aliasing-bench", VELMORA_ALIASING_BENCH_EXE, { "--settle", "0" }, "--settle takes a number from 0.1 to 60 s, not '0'" },
    { "chain-bench", VELMORA_CHAIN_BENCH_EXE, { "--defaults", "0" }, "--defaults takes a whole number from 1 to 1000, not '0'" },
    { "engine-bench", VELMORA_ENGINE_BENCH_EXE, { "slow" }, "the one argument is \"quick\", not 'slow'" },
    { "preset-bench", VELMORA_PRESET_BENCH_EXE, { "ten" }, "RUNS takes a whole number from 1 to 10000, not 'ten'" },
    { "state-bench", VELMORA_STATE_BENCH_EXE, { "0" }, "RUNS takes a whole number from 1 to 10000, not '0'" },
    { "tuner-bench", VELMORA_TUNER_BENCH_EXE, { "1.5" }, "RUNS takes a whole number from 1 to 10000, not '1.5'" },
    { "cabinet-bench", VELMORA_CABINET_BENCH_EXE, { "64" }, "unexpected argument '64'" },
    { "block-cost", VELMORA_BLOCK_COST_EXE, { "--layout", "quad" }, "--layout takes mono or stereo, not 'quad'" },
#endif
};

class ToolCommandLines : public ::testing::TestWithParam<Tool>
{
protected:
    // Each argument stays an element of its own after the program's path, so no quoting is needed
    // here for values with spaces.
    RendererRun run (const std::vector<juce::String>& arguments) const
    {
        juce::StringArray command { GetParam().path };
        for (const auto& argument : arguments)
            command.add (argument);
        return runProgram (command);
    }

    // Status 2, the tool's name, one line and the expected words are checked apart, so a failure
    // shows which part of the convention broke.
    void expectOneLineError (const RendererRun& result, const juce::String& expected) const
    {
        EXPECT_EQ (result.exitCode, 2) << result.messages;
        // Trimming takes off the line end that closes the message; a line break still found below
        // therefore stands inside the text and means a second line.
        const auto message = result.messages.trim();
        EXPECT_TRUE (message.startsWith (juce::String (GetParam().name) + ": error: ")) << message;
        EXPECT_FALSE (message.containsChar ('\n')) << message;
        EXPECT_TRUE (message.contains (expected)) << message;
    }
};

// A tool that took --help for something else would go on to do its work: render, write the
// cabinets, run the benchmark. It must print the usage and nothing more.
TEST_P (ToolCommandLines, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* flag : { "--help", "-h" })
    {
        const auto result = run ({ flag });
        EXPECT_EQ (result.exitCode, 0) << flag << ": " << result.messages;
        // The space after the name makes the match end at a whole word: "Usage: cabgen " would not
        // accept a tool calling itself "cabgen2".
        EXPECT_TRUE (result.messages.startsWith (juce::String ("Usage: ") + GetParam().name + " ")) << result.messages;
        EXPECT_TRUE (result.messages.contains ("--version")) << result.messages;
        // Catches a tool that prints its usage because it took the flag for a mistake.
        EXPECT_FALSE (result.messages.contains (": error:")) << result.messages;
    }
}

TEST_P (ToolCommandLines, VersionIsTheProjectsOne)
{
    const auto result = run ({ "--version" });
    EXPECT_EQ (result.exitCode, 0);
    // Compared whole, line end included, so a banner or any extra line fails the test.
    EXPECT_EQ (result.messages, juce::String (GetParam().name) + " " + VELMORA_PROJECT_VERSION + "\n");
}

TEST_P (ToolCommandLines, MistakesGiveOneLineAndStatusTwo)
{
    // Relies on no tool having an option --loud; a tool that gains one needs another word here.
    expectOneLineError (run ({ "--loud" }), "unknown option --loud");
    expectOneLineError (run (GetParam().badValue), GetParam().badValueMessage);
}

// GoogleTest allows only letters, digits and underscores in these names, hence
// "render-memory-bench" becomes "rendermemorybench". Names must still differ once the hyphens are
// gone.
INSTANTIATE_TEST_SUITE_P (EveryTool, ToolCommandLines, ::testing::ValuesIn (tools),
                          [] (const auto& testCase)
                          { return juce::String (testCase.param.name).removeCharacters ("-").toStdString(); });

// editor-snapshot used to create whatever folder --out named and to take "1.2.3" as 1.2.
TEST (SnapshotCommandLine, RefusesAMissingFolderAndValuesOutsideTheirRanges)
{
    ScratchFolder scratch;
    // Only a path: nothing creates this folder, which the last check of the test depends on.
    const auto missing = scratch.file ("missing");
    // Each row pairs the arguments with words the message must contain. The numbers lie outside
    // the range on either side, such as 0.5 below 0.75 and 9 above 8, while "1.2.3" starts like a
    // valid number and must be refused as a whole.
    const std::pair<std::vector<juce::String>, const char*> refusals[] = {
        { { "--out", missing.getChildFile ("editor.png").getFullPathName() }, "does not exist" },
        { { "--out", scratch.folder.getFullPathName() }, "is a folder" },
        { { "--size", "0.5" }, "--size takes a number from 0.75 to 2, not '0.5'" },
        { { "--size", "1.2.3" }, "--size takes a number from 0.75 to 2, not '1.2.3'" },
        { { "--scale", "9" }, "--scale takes a number from 0.25 to 8, not '9'" },
        { { "--scale", "0" }, "--scale takes a number from 0.25 to 8, not '0'" },
        { { "--sag", "deep" }, "--sag takes a number" },
        { { "--tuner", "10" }, "--tuner takes a number from 20 to 5000 Hz, not '10'" },
    };
    for (const auto& [arguments, expected] : refusals)
    {
        juce::StringArray command { VELMORA_SNAPSHOT_EXE };
        for (const auto& argument : arguments)
            command.add (argument);
        const auto run = runProgram (command);
        EXPECT_EQ (run.exitCode, 2) << run.messages;
        EXPECT_TRUE (run.messages.startsWith ("editor-snapshot: error: ")) << run.messages;
        EXPECT_TRUE (run.messages.contains (expected)) << run.messages;
    }
    // The refusal has to come before any folder is made, so an error message alone is not enough.
    EXPECT_FALSE (missing.exists());
}

#ifdef VELMORA_CHAIN_BENCH_EXE
// The benchmarks used to clamp a count they could not read ("ten" ran once, 5000 ran 1000) and
// to ignore what they did not know, so a mistyped run printed figures of another run.
TEST (BenchmarkCommandLine, RefusesCountsOutsideTheirRangesAndStrayArguments)
{
    // Several tools share this table, so each row carries its own path and the name expected in
    // front of the error. In "--defaults 3 4" the 3 is valid and only the 4 is stray; 1001 is one
    // past the upper limit; 99999999999 does not fit in 32 bits and must be refused, not wrapped
    // into range. A lone "--settle" lacks its value, and the message need only name the option.
    const struct
    {
        const char* name;
        const char* path;
        std::vector<juce::String> arguments;
        const char* expected;
    } refusals[] = {
        { "chain-bench", VELMORA_CHAIN_BENCH_EXE, { "--defaults", "1001" }, "not '1001'" },
        { "chain-bench", VELMORA_CHAIN_BENCH_EXE, { "--defaults", "2.5" }, "not '2.5'" },
        { "chain-bench", VELMORA_CHAIN_BENCH_EXE, { "--defaults", "3", "4" }, "unexpected argument '4'" },
        { "aliasing-bench", VELMORA_ALIASING_BENCH_EXE, { "--settle", "1.5x" }, "not '1.5x'" },
        { "aliasing-bench", VELMORA_ALIASING_BENCH_EXE, { "--settle" }, "--settle" },
        { "engine-bench", VELMORA_ENGINE_BENCH_EXE, { "quick", "quick" }, "unexpected argument 'quick'" },
        { "preset-bench", VELMORA_PRESET_BENCH_EXE, { "-3" }, "not '-3'" },
        { "preset-bench", VELMORA_PRESET_BENCH_EXE, { "99999999999" }, "not '99999999999'" },
        { "preset-bench", VELMORA_PRESET_BENCH_EXE, { "9", "9" }, "unexpected argument '9'" },
        { "plugin-table", VELMORA_PLUGIN_TABLE_EXE, { "--rows", "48000 mono 64 2x IIR", "--rows", "96000" },
          "--rows '96000' matches no row" },
        { "block-cost", VELMORA_BLOCK_COST_EXE, { "--oversampling", "6" }, "--oversampling takes a whole number from 0 to 5, not '6'" },
    };
    for (const auto& refusal : refusals)
    {
        juce::StringArray command { refusal.path };
        for (const auto& argument : refusal.arguments)
            command.add (argument);
        const auto run = runProgram (command);
        // The whole command is printed on failure because many rows run the same program.
        EXPECT_EQ (run.exitCode, 2) << command.joinIntoString (" ") << ": " << run.messages;
        EXPECT_TRUE (run.messages.startsWith (juce::String (refusal.name) + ": error: ")) << run.messages;
        EXPECT_TRUE (run.messages.contains (refusal.expected)) << run.messages;
    }
}
#endif

TEST (RendererCommandLine, HelpNamesEveryOption)
{
    const auto help = runRenderer ({ "--help" }).messages;
    // Options that take a value are listed with its placeholder, so the help must show both
    // together.
    for (const char* option : { "--demo", "--set ID=VALUE", "--ir-a FILE", "--ir-b FILE", "--state FILE", "--save-state FILE",
                                "--preset NAME", "--list-presets", "--block N", "--layout L", "--png FILE",
                                "--save-input FILE", "--format F", "--plugin BUNDLE", "--quiet" })
        EXPECT_TRUE (help.contains (option)) << option;
}

TEST (RendererCommandLine, DoubleDashEndsTheOptions)
{
    ScratchFolder scratch;
    writeWav (scratch.file ("-in.wav"), clickAt (10, 4800), 48000.0);
    const auto folder = scratch.folder.getFullPathName();

    // After "--", names that look like options are files, even "--demo".
    const auto result = runRenderer ({ "--format", "16", "--", folder + "/-in.wav", folder + "/--demo" });
    EXPECT_EQ (result.exitCode, 0) << result.messages;
    EXPECT_EQ (readWav (scratch.file ("--demo")).bitsPerSample, 16);

    // As an option, --demo would supply the input and leave one file name for the output. After
    // "--" it is the first of two names, so the renderer must look for an input file called
    // "--demo" and fail on it.
    const auto asInput = runRenderer ({ "--", "--demo", folder + "/out.wav" });
    EXPECT_EQ (asInput.exitCode, 2);
    EXPECT_TRUE (asInput.messages.contains ("input file")) << asInput.messages;
}

TEST (RendererCommandLine, AValueGivenTwiceCountsOnceTheLast)
{
    ScratchFolder scratch;
    writeWav (scratch.file ("in.wav"), clickAt (10, 4800), 48000.0);
    // The two depths differ so that the file shows which one won: 24 would mean the first was
    // kept. For --set, the check is that repeating an ID is accepted.
    const auto result = runRenderer ({ "--format", "24", "--format", "16", "--set", "clean_volume=3", "--set",
                                       "clean_volume=4", scratch.file ("in.wav").getFullPathName(),
                                       scratch.file ("out.wav").getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.messages;
    EXPECT_EQ (readWav (scratch.file ("out.wav")).bitsPerSample, 16);
}
} // namespace
