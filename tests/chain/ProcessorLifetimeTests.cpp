// Destroying the processor while a latency report is still queued on the message thread.
// The queued callback and the follower's timer must not touch the destroyed processor;
// the AddressSanitizer build turns any such access into a failure.

#include "ChainTestSupport.h"

#include <gtest/gtest.h>

TEST (ProcessorLifetime, DestroyingWithALatencyReportPendingTouchesNothing)
{
    const struct
    {
        const char* name;
        bool switchedBeforeDestruction;
    } cases[] = { { "listener callback queued", false }, { "switch made, follower due", true } };

    for (const auto& c : cases)
    {
        auto processor = std::make_unique<chain_test::TestAmpProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 64);
        processor->prepareToPlay (48000.0, 64);
        chain_test::setParameter (*processor, "os_factor", 2.0f);

        if (c.switchedBeforeDestruction)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
        }

        SCOPED_TRACE (c.name);
        processor.reset();
        chain_test::pumpMessages (120);
    }
}
