#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace amp_dsp
{
/** Why a path from outside (a user's IR, a preset, a renderer argument) cannot be used. */
enum class OutsideFileProblem
{
    none,
    missing,        // nothing there (also a link that leads nowhere)
    notRegularFile, // a folder, FIFO, device or socket, or a link to one
    tooLarge,       // more bytes than the caller's limit
    unreadable      // the system refused to open or read it
};

/** What a path leads to, after its symbolic links. */
struct OutsideFileStatus
{
    OutsideFileProblem problem = OutsideFileProblem::none;
    juce::String reason;       // for a person, empty when usable: "not a regular file", "larger than 16 MB", ...
    juce::String resolvedPath; // the file the links lead to, when it exists
    juce::int64 size = 0;      // as the file system reports it: for display, never for allocation
    juce::uint64 device = 0;   // with `inode`, tells whether two paths name one file
    juce::uint64 inode = 0;

    bool usable() const noexcept { return problem == OutsideFileProblem::none; }
    bool exists() const noexcept { return problem != OutsideFileProblem::missing; }
    bool isSameFileAs (const OutsideFileStatus& other) const noexcept
    {
        return exists() && other.exists() && (device != 0 || inode != 0) && device == other.device && inode == other.inode;
    }
};

/** Checks, without reading, that the path leads to a regular file this process may open. A
    FIFO, device or socket is refused before anything opens it; a regular file is opened
    without blocking and closed again. For callers that stream the file themselves. */
OutsideFileStatus checkOutsideFile (const juce::File& file);

struct OutsideFileContents
{
    OutsideFileStatus status;
    juce::MemoryBlock data; // the whole file when `status.usable()`, else empty
};

/** Reads a whole regular file of at most `maxBytes`. The size the file system reports is not
    trusted: at most `maxBytes + 1` bytes are read, and a file that yields more is refused as
    "larger than ...". */
OutsideFileContents readOutsideFile (const juce::File& file, size_t maxBytes);

/** A checked regular file opened for streaming (seekable; reads never block on the kind of
    file). A failed read ends the stream early and keeps the system's reason. */
class OutsideFileStream : public juce::InputStream
{
public:
    ~OutsideFileStream() override;

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return failed || position >= totalLength; }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

    /** Empty while every read succeeded, else e.g. "cannot be read: input/output error". */
    const juce::String& getReadError() const noexcept { return readError; }

private:
    friend std::unique_ptr<OutsideFileStream> openOutsideFile (const juce::File&, OutsideFileStatus&);
    OutsideFileStream (int descriptor, juce::int64 length) : fd (descriptor), totalLength (length) {}

    int fd = -1;
    juce::int64 totalLength = 0;
    juce::int64 position = 0;
    bool failed = false;
    juce::String readError;
};

/** Opens a checked regular file for streaming; null, with `status` saying why, otherwise. */
std::unique_ptr<OutsideFileStream> openOutsideFile (const juce::File& file, OutsideFileStatus& status);

/** A byte count as the limits are stated to users: "16 MB", "512 KB", "100 bytes". */
juce::String describeByteCount (size_t bytes);
} // namespace amp_dsp
