#pragma once

#include <juce_core/juce_core.h>

namespace velmora_render
{
/** A new file written straight through the system calls: a short write is retried, so the
    error that stops it (disk full, file too large, I/O error) is kept with the system's own
    words, which JUCE's buffered stream loses. Seekable, as the WAV writer needs. */
class FileWriteStream final : public juce::OutputStream
{
public:
    /** Creates `file`, which must not exist yet. */
    explicit FileWriteStream (const juce::File& file);
    ~FileWriteStream() override;

    bool openedOk() const noexcept { return descriptor >= 0; }

    /** Empty while everything succeeded, else the system's reason ("no space left on device"). */
    const juce::String& getError() const noexcept { return error; }

    /** Closes the file; false (with the reason kept) if the system reports a late failure. */
    bool close();

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t bytes) override;

private:
    void keepError();

    int descriptor = -1;
    juce::int64 position = 0;
    juce::String error;
};
} // namespace velmora_render
