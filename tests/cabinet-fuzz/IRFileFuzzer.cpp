// Arbitrary bytes as a user IR file: loadIRBuffer's structure check and decoding, then the
// resampling to a processing rate picked from the input's length.
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/IRResampler.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size); // libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    amp_dsp::LoadedIR ir;

    if (! amp_dsp::loadIRFromUserStream (stream, ir))
        return 0;

    if (ir.buffer.getNumChannels() < 1 || ir.buffer.getNumChannels() > 2 || ir.buffer.getNumSamples() < 1
        || ir.buffer.getNumSamples() > (int) (2.0 * ir.nativeRate))
        __builtin_trap();

    const double rates[] { 48000.0, 44100.0, 96000.0 };
    const auto out = amp_dsp::resampleIR (std::move (ir.buffer), ir.nativeRate, rates[size % 3]);

    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (! std::isfinite (out.getSample (ch, i)))
                __builtin_trap();
    return 0;
}
