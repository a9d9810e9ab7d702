/*
 * Writes a new file through POSIX calls and keeps the first system error as lower-case text. That
 * error is sticky: once it is set, setPosition() and write() refuse to touch the file, while
 * close() still releases the descriptor but returns false.
 */
#include "FileWriteStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmora_render
{
FileWriteStream::FileWriteStream (const juce::File& file)
    : descriptor (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
{
    if (descriptor < 0)
        keepError();
}

FileWriteStream::~FileWriteStream()
{
    close();
}

bool FileWriteStream::close()
{
    if (descriptor < 0)
        return error.isEmpty();
    // Some file systems (NFS) only report a failed write when the file is closed.
    if (::close (descriptor) != 0 && error.isEmpty())
        keepError();
    // The destructor calls close() again; -1 stops it from closing a descriptor number that may by
    // then belong to another file.
    descriptor = -1;
    return error.isEmpty();
}

void FileWriteStream::keepError()
{
    if (error.isEmpty())
        error = juce::String (std::strerror (errno)).toLowerCase();
}

bool FileWriteStream::setPosition (juce::int64 newPosition)
{
    if (descriptor < 0 || error.isNotEmpty())
        return false;
    if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
    {
        keepError();
        return false;
    }
    position = newPosition;
    return true;
}

bool FileWriteStream::write (const void* data, size_t bytes)
{
    if (descriptor < 0 || error.isNotEmpty())
        return false;
    const auto* next = static_cast<const char*> (data);
    while (bytes > 0)
    {
        const auto written = ::write (descriptor, next, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A return of 0 does not set errno, so without this keepError() would record whatever
            // an earlier call left there.
            if (written == 0)
                errno = EIO;
            keepError();
            return false;
        }
        next += written;
        bytes -= (size_t) written;
        position += written;
    }
    return true;
}
} // namespace velmora_render
