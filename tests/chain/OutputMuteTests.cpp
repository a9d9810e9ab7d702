// The tuner's mute fades the output out and back in over 10 ms, in blocks of any size, so
// that neither edge clicks, and leaves it untouched at rest.

#include "dsp/chain/OutputMute.h"

#include <gtest/gtest.h>

#include <vector>

TEST (OutputMute, FadesOutAndBackInOverTenMillisecondsInAnyBlockSize)
{
    for (const auto blockSize : { 1, 64, 480, 1000 })
    {
        amp_dsp::OutputMute mute;
        mute.prepare (48000.0);
        std::vector<float> gains;
        const auto run = [&] (int samples)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int done = 0; done < samples; done += blockSize)
            {
                buffer.clear();
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, blockSize);
                mute.process (juce::dsp::AudioBlock<float> (buffer));
                for (int i = 0; i < blockSize; ++i)
                {
                    ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
                    gains.push_back (buffer.getSample (0, i));
                }
            }
        };

        run (2000);
        mute.setMuted (true);
        run (2000);
        mute.setMuted (false);
        run (2000);

        const auto fadeSamples = 480.0f;
        for (size_t i = 1; i < gains.size(); ++i)
            ASSERT_LE (std::abs (gains[i] - gains[i - 1]), 1.0f / fadeSamples + 1.0e-5f) << "block " << blockSize << " at " << i;
        const auto mutedFrom = ((2000 + blockSize - 1) / blockSize) * blockSize; // the block after the request
        EXPECT_EQ (gains[(size_t) mutedFrom - 1], 1.0f) << blockSize;
        EXPECT_EQ (gains[(size_t) mutedFrom + 480], 0.0f) << blockSize;
        EXPECT_EQ (gains.back(), 1.0f) << blockSize;
    }
}
