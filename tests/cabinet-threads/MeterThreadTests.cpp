// A level meter written by the audio thread while the editor's thread reads and clears it:
// ThreadSanitizer fails the test on any race.
#include "dsp/chain/LevelMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (MeterThreads, AudioPublishesWhileTheEditorReadsAndClears)
{
    amp_dsp::LevelMeter meter;
    meter.prepare (48000.0);
    juce::AudioBuffer<float> block (2, 128);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            block.setSample (ch, i, random.nextFloat() * 2.4f - 1.2f);

    std::atomic<bool> running { true };
    std::thread editor ([&]
    {
        while (running)
        {
            for (size_t ch = 0; ch < 2; ++ch)
            {
                (void) meter.takePeak (ch);
                (void) meter.getRms (ch);
                (void) meter.hasClipped (ch);
            }
            meter.clearClip();
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < 20000; ++i)
        meter.measure (juce::dsp::AudioBlock<const float> (block));
    running = false;
    editor.join();

    meter.measure (juce::dsp::AudioBlock<const float> (block));
    EXPECT_GT (meter.takePeak (0), 1.0f);
    EXPECT_TRUE (meter.hasClipped (0));
}
