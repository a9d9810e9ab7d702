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

bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate, WavFormat format)
{
    // JUCE's WAV writer takes 32 bits per sample as IEEE float.
    const auto bits = format == WavFormat::float32 ? 32 : format == WavFormat::pcm24 ? 24 : 16;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new BorrowedStream (stream), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace velmora_render
