// Where the renderer writes and what it reads from outside: it never writes over a file it
// reads, never replaces what is not a regular file, follows a link to write its target, names
// the system's reason when writing fails, and says so when an input holds less than its
// header promises (rendering what is there).

#include "RendererRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets up an input with links, a FIFO and a folder around it, then runs the renderer on paths that
// it must refuse, follow or read only in part. Refused outputs come from a table, while the other
// behaviours have a test each. The tests judge a run by its exit status and messages and by the
// state of the files afterwards, using the fixture's shared checks for an unchanged input and for
// leftover temporaries.
juce::String path (const juce::File& file) { return file.getFullPathName(); }

/** Files and links of every kind beside the input, in a fresh folder. */
class RenderPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeWav (input(), clickAt (10, 4800), 48000.0);
        // Kept from before the run, as the reference for expectInputUntouched.
        input().loadFileAsData (inputBytes);
        scratch.file ("sub").createDirectory();
        link ("in.wav", "link-to-in.wav");
        // The leading :: is needed: inside this class a plain link would find the member function,
        // which makes symbolic links.
        ASSERT_EQ (::link (path (input()).toRawUTF8(), path (scratch.file ("hard-link-to-in.wav")).toRawUTF8()), 0);
        ASSERT_EQ (::mkfifo (path (scratch.file ("fifo.wav")).toRawUTF8(), 0644), 0);
        link ("/dev/null", "link-to-null.wav");
        link ("nowhere.wav", "dangling.wav");
        // These two links point at each other, so resolving either one never reaches a file.
        link ("loop-b.wav", "loop-a.wav");
        link ("loop-a.wav", "loop-b.wav");
    }

    juce::File input() const { return scratch.file ("in.wav"); }

    // The target is stored as given, so a relative one is resolved from the link's own folder. A
    // failed ASSERT leaves only this helper, not its caller; when that happens during SetUp,
    // googletest still skips the test body.
    void link (const char* target, const char* name) const
    {
        ASSERT_EQ (::symlink (target, path (scratch.file (name)).toRawUTF8()), 0);
    }

    void expectInputUntouched() const
    {
        juce::MemoryBlock now;
        input().loadFileAsData (now);
        EXPECT_TRUE (now == inputBytes);
    }

    // Searches subfolders as well, because an output can land in sub. Links are not followed,
    // which keeps the search inside the scratch folder.
    void expectNoTemporaryLeft() const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (scratch.folder, true, "*.partial*", juce::File::findFiles, juce::File::FollowSymlinks::no))
            ADD_FAILURE() << "left behind: " << entry.getFile().getFullPathName();
    }

    ScratchFolder scratch;
    juce::MemoryBlock inputBytes;
};

struct RefusedOutput
{
    const char* name;
    const char* output; // in the test's folder
    const char* option; // the option naming it, or empty for the output itself
    const char* expectedMessage;
};

// Adds the parameter to the RenderPaths fixture, which stays usable by the plain TEST_F tests
// below.
class RefusedOutputs : public RenderPaths, public ::testing::WithParamInterface<RefusedOutput>
{
};

TEST_P (RefusedOutputs, AreRefusedBeforeAnythingIsWritten)
{
    const auto& refused = GetParam();
    juce::StringArray arguments;
    // With an option, the refused path goes to that option and out.wav is an ordinary output, so
    // the check below also shows that one bad side output stops the whole render.
    if (*refused.option != 0)
        arguments.addArray ({ refused.option, path (scratch.file (refused.output)), path (input()), path (scratch.file ("out.wav")) });
    else
        arguments.addArray ({ path (input()), path (scratch.file (refused.output)) });

    const auto run = runRenderer (arguments);

    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.messages.trim().startsWith ("velmora-render: error: cannot write ")) << run.messages;
    EXPECT_TRUE (run.messages.contains (refused.expectedMessage)) << run.messages;
    EXPECT_FALSE (run.messages.trim().containsChar ('\n')) << run.messages;
    expectInputUntouched();
    expectNoTemporaryLeft();
    EXPECT_FALSE (scratch.file ("out.wav").exists());
    // A link that was refused is still the link it was.
    EXPECT_TRUE (scratch.file ("link-to-null.wav").isSymbolicLink());
    EXPECT_TRUE (scratch.file ("dangling.wav").isSymbolicLink());
    // lstat looks at the entry itself. The mode is read only if the call succeeded, and it would
    // no longer say FIFO had a regular file taken its place.
    struct stat fifo {};
    EXPECT_TRUE (::lstat (path (scratch.file ("fifo.wav")).toRawUTF8(), &fifo) == 0 && S_ISFIFO (fifo.st_mode));
}

// A hard link has no target to resolve: it is a second name for the same file. In the last entry
// the state and the sound are both given out.wav.
const RefusedOutput refusedOutputs[] = {
    { "TheInputItself", "in.wav", "", "it is a file this render reads" },
    { "TheInputByAnotherPath", "sub/../in.wav", "", "it is a file this render reads" },
    { "ALinkToTheInput", "link-to-in.wav", "", "it is a file this render reads" },
    { "AHardLinkToTheInput", "hard-link-to-in.wav", "", "it is a file this render reads" },
    { "TheInputAsTheInputCopy", "in.wav", "--save-input", "it is a file this render reads" },
    { "TheInputAsThePicture", "link-to-in.wav", "--png", "it is a file this render reads" },
    { "AFifo", "fifo.wav", "", "not a regular file" },
    { "ALinkToADevice", "link-to-null.wav", "", "not a regular file" },
    { "AFolder", "sub", "", "it is a folder" },
    { "ALinkToNothing", "dangling.wav", "", "it is a link to a file that does not exist" },
    { "ALinkLoop", "loop-a.wav", "", "too many levels of symbolic links" },
    { "AMissingFolder", "no-folder/out.wav", "", "folder does not exist" },
    { "TheOutputTwice", "out.wav", "--save-state", "it is given for two outputs" },
};

INSTANTIATE_TEST_SUITE_P (Outputs, RefusedOutputs, ::testing::ValuesIn (refusedOutputs),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (RenderPaths, ALinkIsFollowedAndStaysALink)
{
    const auto target = scratch.file ("sub/target.wav");
    target.replaceWithText ("old content");
    // Under the common umask of 022 a new file would get 0644, so 0640 shows whether the old mode
    // was kept.
    ASSERT_EQ (::chmod (path (target).toRawUTF8(), 0640), 0);
    link ("sub/target.wav", "link-to-target.wav");

    const auto run = runRenderer ({ path (input()), path (scratch.file ("link-to-target.wav")) });

    ASSERT_EQ (run.exitCode, 0) << run.messages;
    EXPECT_TRUE (scratch.file ("link-to-target.wav").isSymbolicLink());
    // 4800 input samples plus a 2.5 s tail of 120000 make 124800.
    EXPECT_EQ (readWav (target).samples.getNumSamples(), 4800 + (int) (2.5 * 48000.0));
    struct stat written {};
    ASSERT_EQ (::stat (path (target).toRawUTF8(), &written), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ (written.st_mode & 0777, 0640u) << "a file written over keeps its permissions";
    expectNoTemporaryLeft();
}

TEST_F (RenderPaths, InputsThatAreNotRegularFilesAreRefused)
{
    // Covers the main input and three options that read a file; where an option is tested, the
    // main input is a good one, so only the option's file can be at fault.
    for (const auto& [option, file] : { std::pair { "", "fifo.wav" }, std::pair { "--ir-a", "fifo.wav" },
                                        std::pair { "--state", "fifo.wav" }, std::pair { "--ir-b", "link-to-null.wav" } })
    {
        juce::StringArray arguments;
        if (*option != 0)
            arguments.addArray ({ option, path (scratch.file (file)), path (input()) });
        else
            arguments.add (path (scratch.file (file)));
        arguments.add (path (scratch.file ("out.wav")));

        // A FIFO nobody writes would hold an open for reading forever: the bound ends such a run.
        juce::StringArray command { VELMORA_RENDER_EXE, "--quiet" };
        command.addArray (arguments);
        const auto run = runProgram (command, 20000);
        EXPECT_EQ (run.exitCode, 2) << option << " " << file << ": " << run.messages;
        EXPECT_TRUE (run.messages.contains (juce::String (file) + ": not a regular file")) << run.messages;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}

// The shell takes the word after its script as $0, here the renderer, and exec replaces the shell
// with it, so the status is the renderer's own. Even as 16-bit mono, 124800 samples need 249600
// bytes, far beyond 64 blocks.
TEST_F (RenderPaths, AWriteErrorGivesTheSystemsReason)
{
    // The shell's file-size limit (in 1024-byte blocks) makes the write fail part way.
    const auto run = runProgram ({ "/bin/sh", "-c", "ulimit -f 64; exec \"$0\" \"$@\"", VELMORA_RENDER_EXE, "--quiet",
                                   path (input()), path (scratch.file ("out.wav")) });

    // Passing the limit also raises SIGXFSZ, which ends a process by default; a normal exit with a
    // message means the renderer outlived it.
    EXPECT_EQ (run.exitCode, 2) << run.messages;
    EXPECT_TRUE (run.messages.contains ("cannot write " + path (scratch.file ("out.wav")) + ": file too large")) << run.messages;
    EXPECT_FALSE (scratch.file ("out.wav").exists());
    expectNoTemporaryLeft();
}

TEST_F (RenderPaths, ATruncatedInputIsRenderedAsFarAsItGoesWithAWarning)
{
    // A header for 18 s of 48 kHz 24-bit mono, then 0.21 s of samples: a recording cut short.
    juce::AudioBuffer<float> longer (1, 18 * 48000);
    longer.clear();
    for (int n = 0; n < longer.getNumSamples(); ++n)
        longer.setSample (0, n, 0.25f * (float) std::sin (0.05 * n));
    writeWav (scratch.file ("long.wav"), longer, 48000.0);
    juce::MemoryBlock bytes;
    scratch.file ("long.wav").loadFileAsData (bytes);
    constexpr int keptFrames = 10080; // 0.21 s
    const char tag[] = { 'd', 'a', 't', 'a' };
    const auto* begin = static_cast<const char*> (bytes.getData());
    // Searching for the tag avoids assuming a fixed header length, as other chunks may come before
    // the samples.
    const auto* dataChunk = std::search (begin, begin + bytes.getSize(), tag, tag + 4);
    // A failed search returns the end pointer, and the size computed below would then grow the
    // block instead of cutting it.
    ASSERT_NE (dataChunk, begin + bytes.getSize());
    // The 8 covers the tag and its 4-byte length, which still states the full 864000 frames. Then
    // come 10080 * 3 = 30240 sample bytes and the 2 spare ones. Both pointers go stale once the
    // block is resized.
    bytes.setSize ((size_t) (dataChunk - begin) + 8 + keptFrames * 3 + 2); // and two bytes of a frame
    scratch.file ("cut.wav").replaceWithData (bytes.getData(), bytes.getSize());

    const auto run = runRenderer ({ path (scratch.file ("cut.wav")), path (scratch.file ("out.wav")) });

    ASSERT_EQ (run.exitCode, 0) << run.messages;
    EXPECT_TRUE (run.messages.startsWith ("velmora-render: 0.21 s + 2.50 s tail")) << run.messages;
    EXPECT_TRUE (run.messages.contains ("warning: input file " + path (scratch.file ("cut.wav"))
                                        + " promises 18.00 s, holds 0.21 s")) << run.messages;
    // 10080 + 120000 = 130080 samples: the incomplete frame adds none.
    EXPECT_EQ (readWav (scratch.file ("out.wav")).samples.getNumSamples(), keptFrames + (int) (2.5 * 48000.0));
}

} // namespace
