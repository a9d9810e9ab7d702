/*
 * Opens, checks and reads files named by paths from outside, reporting a refusal through an
 * OutsideFileStatus instead of throwing. The three entry points, one that only checks, one that
 * reads the whole file and one that opens a stream, all get their descriptor from openRegularFile.
 * They then close it, read it to the end under a byte limit, or hand it to an OutsideFileStream,
 * which closes it when destroyed.
 */
#include "dsp/files/OutsideFile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace amp_dsp
{
namespace
{
juce::String systemText (int error)
{
    auto text = std::error_code (error, std::generic_category()).message();
    if (! text.empty())
        text[0] = (char) std::tolower ((unsigned char) text[0]);
    return juce::String (text);
}

void setProblem (OutsideFileStatus& status, OutsideFileProblem problem, const juce::String& reason)
{
    status.problem = problem;
    status.reason = reason;
}

void setProblemFromErrno (OutsideFileStatus& status, int error)
{
    // ENOTDIR means that a parent in the path is itself not a folder, so nothing can exist there
    // and it counts as missing, like ENOENT.
    if (error == ENOENT || error == ENOTDIR)
        setProblem (status, OutsideFileProblem::missing, "not found");
    else
        setProblem (status, OutsideFileProblem::unreadable, "cannot be read: " + systemText (error));
}

// Records what the path leads to; false when it is anything but a regular file.
bool acceptRegularFile (const struct stat& info, OutsideFileStatus& status)
{
    // Filled in before the type is tested, so a refused path still carries its size and identity.
    // The second call, after the open, replaces the values with those of the file actually held.
    status.size = (juce::int64) info.st_size;
    status.device = (juce::uint64) info.st_dev;
    status.inode = (juce::uint64) info.st_ino;
    if (S_ISREG (info.st_mode))
        return true;
    setProblem (status, OutsideFileProblem::notRegularFile, "not a regular file");
    return false;
}

void closeDescriptor (int fd)
{
    // Linux releases the descriptor even when close reports EINTR: no retry.
    ::close (fd);
}

// The one place where an outside path is opened: looked at first, so that a FIFO, device or
// socket is never opened at all, then opened without blocking and looked at again, since the
// path may have been replaced in between. -1 with `status` saying why, else the descriptor.
int openRegularFile (const juce::File& file, OutsideFileStatus& status)
{
    // A status the caller reuses must not carry an earlier problem into this run, since usable()
    // looks at nothing else.
    status = {};
    const auto path = file.getFullPathName();
    if (path.isEmpty())
    {
        setProblem (status, OutsideFileProblem::missing, "not found");
        return -1;
    }

    struct stat named {};
    if (::stat (path.toRawUTF8(), &named) != 0)
    {
        setProblemFromErrno (status, errno);
        return -1;
    }
    if (! acceptRegularFile (named, status))
        return -1;

    // Given a null buffer, realpath allocates the result with malloc, hence the free. If it fails,
    // resolvedPath stays empty and the file is still accepted.
    if (auto* resolved = ::realpath (path.toRawUTF8(), nullptr))
    {
        status.resolvedPath = juce::String::fromUTF8 (resolved);
        std::free (resolved);
    }

    // Without O_NONBLOCK, a FIFO put at the path since the stat would hold the open until a writer
    // came. O_NOCTTY keeps a terminal from becoming the process's controlling one.
    int fd;
    do
        fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
    {
        setProblemFromErrno (status, errno);
        return -1;
    }

    struct stat opened {};
    if (::fstat (fd, &opened) != 0)
    {
        // errno is taken before the descriptor is closed, because close may overwrite it.
        setProblemFromErrno (status, errno);
        closeDescriptor (fd);
        return -1;
    }
    if (! acceptRegularFile (opened, status))
    {
        closeDescriptor (fd);
        return -1;
    }
    return fd;
}

// read() that retries when a signal interrupts it; -1 with errno set on failure.
ssize_t readSome (int fd, void* dest, size_t bytes)
{
    ssize_t n;
    do
        n = ::read (fd, dest, bytes);
    while (n < 0 && errno == EINTR);
    return n;
}

void setTooLarge (OutsideFileStatus& status, size_t maxBytes)
{
    setProblem (status, OutsideFileProblem::tooLarge, "larger than " + describeByteCount (maxBytes));
}
} // namespace

OutsideFileStatus checkOutsideFile (const juce::File& file)
{
    OutsideFileStatus status;
    const auto fd = openRegularFile (file, status);
    if (fd >= 0)
        closeDescriptor (fd);
    return status;
}

OutsideFileContents readOutsideFile (const juce::File& file, size_t maxBytes)
{
    OutsideFileContents result;
    auto& status = result.status;
    const auto fd = openRegularFile (file, status);
    if (fd < 0)
        return result;

    // The reported size only refuses early (a huge sparse file) and sizes the first buffer.
    if (status.size > 0 && (juce::uint64) status.size > (juce::uint64) maxBytes)
    {
        closeDescriptor (fd);
        setTooLarge (status, maxBytes);
        return result;
    }

    // The one byte beyond the limit is what reveals a file that is too long. At the largest size_t
    // the addition would wrap to 0, so the limit itself is used.
    const auto readCap = maxBytes < (size_t) -1 ? maxBytes + 1 : maxBytes;
    // The spare byte lets a file of the reported size reach its end without growing the buffer:
    // for 10000 bytes the capacity is 10001, the last byte stays free, and the next read returns
    // 0.
    auto capacity = juce::jmin (readCap, juce::jmax ((size_t) 4096, (size_t) juce::jmax ((juce::int64) 0, status.size) + 1));
    result.data.setSize (capacity);
    size_t total = 0;

    for (;;)
    {
        // A full buffer doubles, say from 4096 to 8192, but never beyond readCap. Full at readCap,
        // the loop stops without asking for more.
        if (total == capacity)
        {
            if (capacity == readCap)
                break;
            capacity = juce::jmin (readCap, capacity * 2);
            result.data.setSize (capacity);
        }

        const auto n = readSome (fd, static_cast<char*> (result.data.getData()) + total, capacity - total);
        if (n < 0)
        {
            setProblemFromErrno (status, errno);
            break;
        }
        if (n == 0)
            break;
        total += (size_t) n;
    }
    closeDescriptor (fd);

    // Tested only while usable, so that a read error keeps its own reason.
    if (status.usable() && total > maxBytes)
        setTooLarge (status, maxBytes);

    // Trims the spare capacity on success; after a failure the partial bytes are dropped.
    if (status.usable())
        result.data.setSize (total);
    else
        result.data.reset();
    return result;
}

std::unique_ptr<OutsideFileStream> openOutsideFile (const juce::File& file, OutsideFileStatus& status)
{
    const auto fd = openRegularFile (file, status);
    if (fd < 0)
        return nullptr;
    // The constructor is private and open to this friend function, which std::make_unique is not,
    // so the stream is created with new.
    return std::unique_ptr<OutsideFileStream> (new OutsideFileStream (fd, juce::jmax ((juce::int64) 0, status.size)));
}

OutsideFileStream::~OutsideFileStream()
{
    if (fd >= 0)
        closeDescriptor (fd);
}

int OutsideFileStream::read (void* destBuffer, int maxBytesToRead)
{
    // A failure is final: later reads give 0 and setPosition refuses.
    if (failed || maxBytesToRead <= 0)
        return 0;

    int total = 0;
    // One system read may return less than asked, so it repeats until the buffer is full, the file
    // ends or a read fails. Bytes read before a failure are still returned and counted in the
    // position.
    while (total < maxBytesToRead)
    {
        const auto n = readSome (fd, static_cast<char*> (destBuffer) + total, (size_t) (maxBytesToRead - total));
        if (n < 0)
        {
            failed = true;
            readError = "cannot be read: " + systemText (errno);
            break;
        }
        if (n == 0)
            break;
        total += (int) n;
    }
    position += total;
    return total;
}

bool OutsideFileStream::setPosition (juce::int64 newPosition)
{
    if (failed)
        return false;
    // A negative position becomes 0. One past the end is accepted by lseek on a regular file, and
    // isExhausted then answers true.
    const auto at = ::lseek (fd, (off_t) juce::jmax ((juce::int64) 0, newPosition), SEEK_SET);
    if (at < 0)
        return false;
    position = (juce::int64) at;
    return true;
}

// Uses the largest unit that divides the count exactly, so nothing is rounded: 1572864 gives "1536
// KB", and 1536 gives "1536 bytes".
juce::String describeByteCount (size_t bytes)
{
    constexpr size_t kilo = 1024, mega = kilo * kilo;
    if (bytes >= mega && bytes % mega == 0)
        return juce::String ((juce::uint64) (bytes / mega)) + " MB";
    if (bytes >= kilo && bytes % kilo == 0)
        return juce::String ((juce::uint64) (bytes / kilo)) + " KB";
    return juce::String ((juce::uint64) bytes) + (bytes == 1 ? " byte" : " bytes");
}
} // namespace amp_dsp
