/*
 * Runs the calls that read, check and open a user's file against real paths: links, pipes,
 * sockets, devices, folders and procfs entries made or named on the spot. One table of path kinds
 * drives two tests, first through a read with a byte limit, then through the check, which takes no
 * limit and so passes some rows the read refuses. Both build a fresh scratch folder for each row,
 * so rows cannot disturb one another. The later tests cover the exact byte limit, permissions,
 * file identity, streaming and the wording of sizes. The procfs cases need a Linux system.
 */
#include "dsp/files/OutsideFile.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using amp_dsp::OutsideFileProblem;

// The table's reason "larger than 16 MB" is this value put into words, so the two change together.
constexpr size_t sixteenMegabytes = 16 * 1024 * 1024;

/** A scratch folder holding one path of each kind a user's disk may show. */
struct ScratchPaths
{
    // Supplies a unique path, at which the constructor makes a folder. As a member it is destroyed
    // after the destructor's body, when the folder and its contents are already gone.
    juce::TemporaryFile root;
    juce::File folder() const { return root.getFile(); }

    ScratchPaths() { root.getFile().createDirectory(); }
    // Symlinks are deleted as links and not followed, so the rows that point at /dev/zero or at
    // each other leave their targets alone.
    ~ScratchPaths() { root.getFile().deleteRecursively(); }

    juce::File regular (const juce::String& name, const juce::String& text) const
    {
        const auto file = folder().getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Creating the pipe does not block; only opening it would wait for a writer. The helpers use
    // EXPECT because ASSERT returns without a value, which a function returning a file cannot do.
    juce::File fifo (const juce::String& name) const
    {
        const auto file = folder().getChildFile (name);
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
        return file;
    }

    // The target is stored as text and need not exist, which lets the table build dangling links
    // and loops.
    juce::File link (const juce::String& name, const juce::String& target) const
    {
        const auto file = folder().getChildFile (name);
        EXPECT_EQ (::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        return file;
    }

    juce::File socket (const juce::String& name) const
    {
        const auto file = folder().getChildFile (name);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = file.getFullPathName();
        // The byte count leaves out the terminating zero, so it must be strictly below the size of
        // the field. A scratch path that is too long fails here and would be cut short by the copy
        // below.
        EXPECT_LT ((size_t) path.getNumBytesAsUTF8(), sizeof (address.sun_path));
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // Binding is what creates the socket's entry in the folder; nothing ever listens on it.
        EXPECT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd); // the socket file stays
        return file;
    }

    juce::File sparse (const juce::String& name, juce::int64 bytes) const
    {
        const auto file = regular (name, {});
        // Extending an empty file sets its reported size without writing data, so 64 GB takes
        // almost no disk space.
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) bytes), 0);
        return file;
    }
};

struct PathCase
{
    const char* kind;
    // A function and not a path, because the table exists before any scratch folder does; each
    // test calls it with the folder of the current row.
    std::function<juce::File (const ScratchPaths&)> make;
    OutsideFileProblem problem;
    const char* reason;
};

// What a read with a 16 MB limit says about each kind of path; every case returns at once,
// where a plain open of the FIFO or a plain read of /dev/zero would never end.
const PathCase pathCases[] = {
    { "a regular file", [] (const ScratchPaths& p) { return p.regular ("ir.wav", "RIFF"); }, OutsideFileProblem::none, "" },
    { "a link to a regular file", [] (const ScratchPaths& p)
      { return p.link ("ir-link.wav", p.regular ("target.wav", "RIFF").getFullPathName()); },
      OutsideFileProblem::none, "" },
    { "a FIFO nobody writes", [] (const ScratchPaths& p) { return p.fifo ("x.wav"); }, OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a link to a FIFO", [] (const ScratchPaths& p) { return p.link ("y.wav", p.fifo ("pipe").getFullPathName()); },
      OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a device node", [] (const ScratchPaths&) { return juce::File ("/dev/null"); }, OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a link to /dev/zero", [] (const ScratchPaths& p) { return p.link ("zero.vcpreset", "/dev/zero"); },
      OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a socket", [] (const ScratchPaths& p) { return p.socket ("s.wav"); }, OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a folder", [] (const ScratchPaths& p) { return p.folder(); }, OutsideFileProblem::notRegularFile, "not a regular file" },
    { "a symlink loop", [] (const ScratchPaths& p)
      {
          // Made while loop-a does not exist yet; the next link closes the loop. With either one
          // alone the path would dangle and be reported as missing.
          p.link ("loop-b.wav", p.folder().getChildFile ("loop-a.wav").getFullPathName());
          return p.link ("loop-a.wav", p.folder().getChildFile ("loop-b.wav").getFullPathName());
      },
      OutsideFileProblem::unreadable, "cannot be read: too many levels of symbolic links" },
    { "a link to nothing", [] (const ScratchPaths& p) { return p.link ("dangling.wav", "/nonexistent/ir.wav"); },
      OutsideFileProblem::missing, "not found" },
    { "a missing file", [] (const ScratchPaths& p) { return p.folder().getChildFile ("gone.wav"); }, OutsideFileProblem::missing, "not found" },
    { "a path through a file", [] (const ScratchPaths& p) { return p.regular ("plain", "x").getChildFile ("ir.wav"); },
      OutsideFileProblem::missing, "not found" },
    { "a sparse file of 64 GB", [] (const ScratchPaths& p) { return p.sparse ("huge.wav", (juce::int64) 64 << 30); },
      OutsideFileProblem::tooLarge, "larger than 16 MB" },
    { "a file that reports 0 bytes and holds more", [] (const ScratchPaths&) { return juce::File ("/proc/self/status"); },
      OutsideFileProblem::none, "" },
    { "a file that fails to read (root reads any permission, so a real EIO)", [] (const ScratchPaths&)
      { return juce::File ("/proc/self/mem"); }, OutsideFileProblem::unreadable, "cannot be read: input/output error" },
};

TEST (OutsideFile, EachKindOfPathIsReadOrRefusedWithItsReason)
{
    for (const auto& c : pathCases)
    {
        SCOPED_TRACE (c.kind);
        ScratchPaths paths;
        const auto file = c.make (paths);
        const auto read = amp_dsp::readOutsideFile (file, sixteenMegabytes);

        EXPECT_EQ (read.status.problem, c.problem);
        EXPECT_EQ (read.status.reason, juce::String (c.reason));
        // A refused read must hand back no partial data. Every usable row has to hold at least one
        // byte, so an empty file added to the table would fail here.
        if (read.status.usable())
            EXPECT_GT (read.data.getSize(), 0u);
        else
            EXPECT_EQ (read.data.getSize(), 0u);
    }
}

TEST (OutsideFile, TheCheckRefusesWhatCannotBeOpenedAndPassesWhatCanBeStreamed)
{
    for (const auto& c : pathCases)
    {
        SCOPED_TRACE (c.kind);
        ScratchPaths paths;
        const auto file = c.make (paths);
        const auto check = amp_dsp::checkOutsideFile (file);

        // Size and content are the streaming caller's business: only the kind of path counts.
        const auto readsAsRegular = c.problem == OutsideFileProblem::none || c.problem == OutsideFileProblem::tooLarge
                                    || juce::String (c.reason).contains ("input/output");
        // The 64 GB file passes, since only a read has a limit. /proc/self/mem passes too: it
        // opens, and fails only when read. The symlink loop shares its unreadable problem but
        // cannot be opened, so the reason's text tells the two apart.
        EXPECT_EQ (check.usable(), readsAsRegular) << check.reason;
        if (! readsAsRegular)
        {
            EXPECT_EQ (check.problem, c.problem);
            EXPECT_EQ (check.reason, juce::String (c.reason));
        }
    }
}

TEST (OutsideFile, TheLimitCountsBytesReadNotTheReportedSize)
{
    ScratchPaths paths;
    const auto atLimit = paths.regular ("at-limit.vcpreset", juce::String::repeatedString ("x", 100));

    // The limit is inclusive: 100 bytes pass a limit of 100 and are refused at 99.
    const auto exactly = amp_dsp::readOutsideFile (atLimit, 100);
    EXPECT_TRUE (exactly.status.usable());
    EXPECT_EQ (exactly.data.getSize(), 100u);

    const auto oneOver = amp_dsp::readOutsideFile (atLimit, 99);
    EXPECT_EQ (oneOver.status.problem, OutsideFileProblem::tooLarge);
    EXPECT_EQ (oneOver.status.reason, "larger than 99 bytes");

    // procfs reports 0 bytes for a file that holds a kilobyte or more.
    const juce::File sizedZero ("/proc/self/status");
    // The premise of what follows: with a reported size of 0, comparing that size with the limit
    // of 64 would let the file through, so the refusal must come from counting bytes.
    ASSERT_EQ (amp_dsp::checkOutsideFile (sizedZero).size, 0);
    const auto lying = amp_dsp::readOutsideFile (sizedZero, 64);
    EXPECT_EQ (lying.status.problem, OutsideFileProblem::tooLarge);
    EXPECT_EQ (lying.status.reason, "larger than 64 bytes");
    EXPECT_EQ (lying.data.getSize(), 0u);
}

TEST (OutsideFile, AFileWithoutReadPermissionSaysSo)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions (the EIO case covers a refused read)";
    ScratchPaths paths;
    const auto file = paths.regular ("locked.wav", "RIFF");
    ::chmod (file.getFullPathName().toRawUTF8(), 0);
    // Reading and checking must give the same answer, as the refusal comes at opening. Mode 0 does
    // not hinder the cleanup, because deleting a file depends on the folder's permissions.
    for (const auto& status : { amp_dsp::readOutsideFile (file, 100).status, amp_dsp::checkOutsideFile (file) })
    {
        EXPECT_EQ (status.problem, OutsideFileProblem::unreadable);
        EXPECT_EQ (status.reason, "cannot be read: permission denied");
    }
}

TEST (OutsideFile, LinksResolveToTheFileTheyNameAndTellTheSameFile)
{
    ScratchPaths paths;
    const auto target = paths.regular ("di.wav", "RIFF");
    const auto link = paths.link ("di-link.wav", target.getFullPathName());
    // Same content as the target, so equal bytes alone must not make two files the same.
    const auto other = paths.regular ("out.wav", "RIFF");

    const auto hardLink = paths.folder().getChildFile ("di-hard.wav");
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);

    const auto viaLink = amp_dsp::checkOutsideFile (link);
    const auto direct = amp_dsp::checkOutsideFile (target);

    EXPECT_EQ (viaLink.resolvedPath, direct.resolvedPath);
    EXPECT_TRUE (viaLink.isSameFileAs (direct));
    // A hard link has a path of its own, so comparing resolved paths would miss this match.
    EXPECT_TRUE (amp_dsp::checkOutsideFile (hardLink).isSameFileAs (direct));
    EXPECT_FALSE (amp_dsp::checkOutsideFile (other).isSameFileAs (direct));
    // Two failed checks must not match merely because neither found a file.
    EXPECT_FALSE (amp_dsp::checkOutsideFile (paths.folder().getChildFile ("none")).isSameFileAs (
        amp_dsp::checkOutsideFile (paths.folder().getChildFile ("none2"))));
}

TEST (OutsideFile, AStreamReadsAndSeeksAndKeepsTheReasonOfAFailedRead)
{
    ScratchPaths paths;
    amp_dsp::OutsideFileStatus status;
    auto stream = amp_dsp::openOutsideFile (paths.regular ("text.wav", "0123456789"), status);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->getTotalLength(), 10);
    ASSERT_TRUE (stream->setPosition (4));
    char bytes[16] {};
    // Sixteen bytes are asked for, but from position 4 of 10 only 6 remain. The zeroed buffer ends
    // the string for the comparison below.
    EXPECT_EQ (stream->read (bytes, 16), 6);
    EXPECT_STREQ (bytes, "456789");
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_TRUE (stream->getReadError().isEmpty());

    EXPECT_EQ (amp_dsp::openOutsideFile (paths.fifo ("x.wav"), status), nullptr);
    EXPECT_EQ (status.reason, "not a regular file");

    // Opening succeeds and the first read fails. Since that read returns 0, just as at the end of
    // a file, the stored reason is what tells a caller the difference.
    auto failing = amp_dsp::openOutsideFile (juce::File ("/proc/self/mem"), status);
    ASSERT_NE (failing, nullptr);
    EXPECT_EQ (failing->read (bytes, 16), 0);
    EXPECT_EQ (failing->getReadError(), "cannot be read: input/output error");
}

TEST (OutsideFile, LimitsAreStatedInTheUnitsPeopleUse)
{
    // A larger unit appears only when it divides the count exactly: 1024 * 1024 + 1024 is 1025
    // whole KB but no whole number of MB, and 1000 stays in bytes.
    const struct
    {
        size_t bytes;
        const char* text;
    } cases[] = { { sixteenMegabytes, "16 MB" }, { 64 * 1024, "64 KB" }, { 1000, "1000 bytes" }, { 1, "1 byte" },
                  { 1024 * 1024 + 1024, "1025 KB" } };
    for (const auto& c : cases)
        EXPECT_EQ (amp_dsp::describeByteCount (c.bytes), juce::String (c.text)) << c.bytes;
}
} // namespace
