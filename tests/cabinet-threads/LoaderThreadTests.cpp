// Races between the loader's callers: three threads fire stock and file requests and
// restores from saved states (with copies of IRs whose files are gone) and read the names, the audio thread processes and re-prepares at changing rates, and the worker
// builds engines underneath. Run under ThreadSanitizer, which fails the test on any race;
// the loader's request and processing tests (shutdown during a crossfade among them) run
// in the same program.
#include "cabinet/support/LoaderHarness.h"
#include "dsp/cabinet/EmbeddedIR.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace amp_dsp;
using namespace cabinet_test;

TEST (LoaderThreads, RequestsProcessingAndPrepareRunConcurrentlyWithoutRaces)
{
    LoaderHarness h;
    const juce::File files[] {
        h.irFile ("mono", { impulse (0.5f, 3, 300) }),
        h.irFile ("stereo44k", { impulse (0.3f, 0, 2000), impulse (-0.3f, 5, 2000) }, 44100),
        writeFile (h.folder.file ("broken.wav"), { 'R', 'I', 'F', 'F', 0, 0 }),
    };
    juce::AudioBuffer<float> savedIR (2, 500);
    savedIR.clear();
    savedIR.setSample (0, 2, 0.4f);
    savedIR.setSample (1, 7, -0.4f);
    const DualIRLoader::SavedSource restores[] {
        { h.folder.file ("gone.wav").getFullPathName(), false, makeEmbeddedIR (savedIR, 44100.0, "gone.wav"), 2 },
        { files[0].getFullPathName(), true, makeEmbeddedIR (savedIR, 48000.0, "mono.wav"), 1 },
        { files[1].getFullPathName(), true, nullptr, 0 },
        { "/nowhere/lost.wav", false, nullptr, 1 },
    };
    h.loader.requestStockIR (Slot::A, 0);
    h.loader.requestStockIR (Slot::B, 1);
    h.prepare (48000.0, 256);

    std::atomic<bool> running { true };
    std::vector<std::thread> requesters;
    for (int t = 0; t < 3; ++t)
        requesters.emplace_back ([&, t]
        {
            juce::Random random (t + 1);
            while (running)
            {
                const auto slot = random.nextBool() ? Slot::A : Slot::B;
                const auto kind = random.nextInt (6);
                if (kind < 2)
                    h.loader.requestFileIR (slot, files[random.nextInt (3)]);
                else if (kind < 4)
                    h.loader.restoreSource (slot, restores[random.nextInt (4)]);
                else
                    h.loader.requestStockIR (slot, random.nextInt (5) - 1);
                (void) h.loader.getEmbeddedIR (slot);
                (void) h.loader.getSourceNote (slot);
                (void) h.loader.getDisplayName (slot);
                (void) h.loader.getFilePath (slot);
                (void) h.loader.getIRSampleRate (slot);
                (void) h.loader.getIRLengthMs (slot);
                (void) h.loader.getLevelMatchGainDb (slot);
                if (random.nextInt (4) == 0)
                    h.loader.setLevelMatch (slot, random.nextBool());
                std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (4)));
            }
        });

    // The host's thread: blocks of audio, with a re-prepare at another rate now and then.
    const double rates[] { 48000.0, 44100.0, 96000.0, 48000.0 };
    auto block = noiseSignal (2, 256);
    juce::dsp::AudioBlock<float> view (block);
    for (int i = 0; i < 1200; ++i)
    {
        if (i % 150 == 149)
            h.prepare (rates[(i / 150) % 4], i % 300 == 149 ? 256 : 128);
        h.loader.setCabBypass (i % 400 > 350);
        h.loader.setBlend ((float) (i % 10) / 10.0f);
        h.loader.setPhaseInvertB (i % 200 > 100);
        h.loader.process (view.getSubBlock (0, (size_t) (64 + i % 193)));
        if (i % 7 == 0)
            h.loader.waitForPendingLoads (0);
    }

    running = false;
    for (auto& t : requesters)
        t.join();
    // With the requests stopped, the last ones are built once any crossfade has run out.
    bool settled = false;
    for (int i = 0; i < 50 && ! settled; ++i)
    {
        settled = h.loader.waitForPendingLoads (20000);
        h.loader.process (view);
    }
    EXPECT_TRUE (settled);
}

TEST (LoaderThreads, DestroyingLoadersInTheMiddleOfTheirBuildsStopsTheirWorkersCleanly)
{
    // At varying moments: while the worker decodes, converts the rate or builds the engine.
    TempFolder folder;
    std::vector<float> decay (44100);
    for (size_t i = 0; i < decay.size(); ++i)
        decay[i] = 0.5f * std::exp (-(float) i / 4000.0f);
    const auto file = writeFile (folder.file ("long.wav"), floatWav ({ decay, decay }, 44100));

    for (int delayMs = 0; delayMs < 40; delayMs += 4)
    {
        auto loader = std::make_unique<DualIRLoader>();
        loader->requestFileIR (Slot::A, file);
        loader->requestStockIR (Slot::B, 2);
        loader->prepare ({ 48000.0, 256, 2 });
        std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));
        loader.reset();
    }
}
