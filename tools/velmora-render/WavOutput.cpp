#include "WavOutput.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace velmora_render
{
namespace
{
// The writer owns and deletes the stream it is given; this one only passes data on.
class BorrowedStream final : public juce::OutputStream
{
public:
    explicit BorrowedStream (juce::OutputStream& target) : destination (target) {}
    void flush() override { destination.flush(); }
    bool setPosition (juce::int64 position) override { return destination.setPosition (position); }
    juce::int64 getPosition() override { return destination.getPosition(); }
    bool write (const void* data, size_t bytes) override { return destination.write (data, bytes); }

private:
    juce::OutputStream& destination;
};
} // namespace

bool clipsAboveFullScale (WavFormat format) noexcept { return format != WavFormat::float32; }

WavStreamWriter::WavStreamWriter (juce::OutputStream& stream, double sampleRate, int channels, WavFormat format)
{
    // JUCE's WAV writer takes 32 bits per sample as IEEE float.
    const auto bits = format == WavFormat::float32 ? 32 : format == WavFormat::pcm24 ? 24 : 16;
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (new BorrowedStream (stream), sampleRate, (unsigned int) channels, bits, {}, 0));
    failed = writer == nullptr;
}

WavStreamWriter::~WavStreamWriter() = default;

bool WavStreamWriter::write (const juce::AudioBuffer<float>& audio, int count)
{
    failed = failed || ! writer->writeFromAudioSampleBuffer (audio, 0, count);
    return ! failed;
}

bool WavStreamWriter::finish()
{
    // The writer rewrites the header with the final lengths as it goes.
    writer.reset();
    return ! failed;
}
} // namespace velmora_render
