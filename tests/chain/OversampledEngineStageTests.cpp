// The oversampled engine stage on its own, driven by the memoryless test engine so that
// the switch fade and the block splitting can be seen exactly.

#include "ChainTestSupport.h"
#include "dsp/chain/OversampledEngineStage.h"

#include <gtest/gtest.h>

namespace
{
using Selection = amp_dsp::OversampledEngineStage::Selection;

// Couples a stage with the engine it drives and a tone source, so a test can run several blocks as
// one continuous signal. The stage keeps a pointer to the engine, so the engine is declared first
// and is destroyed after it.
struct StageRig
{
    double rate;
    chain_test::TestEngine engine;
    amp_dsp::OversampledEngineStage stage;
    juce::AudioBuffer<float> buffer;
    // Index of the next tone sample. It advances by the length of each block, so the sine has no
    // phase jump between calls.
    int position = 0;

    StageRig (double sampleRate, int maxBlock, Selection selection, int channels = 2) : rate (sampleRate)
    {
        // Engine and selection are set before prepare, so the rig starts directly at that setting,
        // with no switch and no fade.
        stage.setEngine (&engine);
        stage.setRequestedSelection (selection);
        stage.prepare ({ rate, (juce::uint32) maxBlock, (juce::uint32) channels });
        // Room for eight times the prepared block, which lets a test pass a host block longer than
        // the stage was prepared for.
        buffer.setSize (channels, maxBlock * 8);
    }

    /** Processes the next `samples` samples of a 440 Hz tone and returns the block. */
    juce::AudioBuffer<float>& run (int samples)
    {
        // Reuses the existing allocation. The returned reference is to this one buffer, so the
        // next run on the same rig overwrites the block.
        buffer.setSize (buffer.getNumChannels(), samples, false, false, true);
        chain_test::fillSine (buffer, 440.0, rate, 0.8f, position);
        position += samples;
        stage.process (juce::dsp::AudioBlock<float> (buffer));
        return buffer;
    }
};

// Linear ramp written from the samples still to go: with length 384, sample 0 gives 0, sample 192
// gives 0.5 and sample 383 gives 383/384. Full gain comes at sample 384.
float fadeGain (int sample, int length) { return 1.0f - (float) (length - sample) / (float) length; }
} // namespace

TEST (OversampledEngineStage, SwitchFadesTheNewSettingInFromSilence)
{
    // The fade lasts 8 ms, rounded down: 44100 * 0.008 = 352.8 gives 352. At 2000 Hz that would be
    // only 16 samples, but 32 are expected, so short fades have a lower bound.
    const struct
    {
        double rate;
        int fadeLength;
    } cases[] = { { 48000.0, 384 }, { 44100.0, 352 }, { 2000.0, 32 } };

    for (const auto& c : cases)
    {
        StageRig switching (c.rate, 512, { 1, 0 });
        switching.run (512);
        switching.stage.setRequestedSelection ({ 2, 0 });

        // What the 8x setting gives from a fresh start, with no fade.
        StageRig reference (c.rate, 512, { 2, 0 });
        // Both rigs must read the same stretch of the tone, here from sample 512, or the outputs
        // would differ by phase and not just by the fade gain.
        reference.position = switching.position;

        const auto& faded = switching.run (512);
        const auto& plain = reference.run (512);

        EXPECT_EQ (switching.stage.getSwitchFadeLength(), c.fadeLength) << c.rate;
        EXPECT_EQ (faded.getSample (0, 0), 0.0f) << c.rate;
        for (int i = 0; i < 512; ++i)
        {
            const auto gain = i < c.fadeLength ? fadeGain (i, c.fadeLength) : 1.0f;
            ASSERT_NEAR (faded.getSample (1, i), plain.getSample (1, i) * gain, 1.0e-6f) << c.rate << " Hz, sample " << i;
        }
    }
}

TEST (OversampledEngineStage, FadeContinuesIntoLaterBlocksAndASecondSwitchRestartsIt)
{
    StageRig rig (48000.0, 512, { 1, 0 });
    rig.run (512);

    rig.stage.setRequestedSelection ({ 0, 1 });
    rig.run (100);
    // 384 - 100 = 284 samples are left, so the fade carries over the block boundary.
    EXPECT_EQ (rig.stage.getSwitchFadeRemaining(), 284);
    rig.run (100);
    EXPECT_EQ (rig.stage.getSwitchFadeRemaining(), 184);

    // Requested with 184 samples of the first fade left. The count starts again from 384 and the
    // output from zero gain, not from the gain already reached.
    rig.stage.setRequestedSelection ({ 2, 1 });
    const auto& restarted = rig.run (64);
    EXPECT_EQ (restarted.getSample (0, 0), 0.0f);
    EXPECT_EQ (restarted.getSample (1, 0), 0.0f);
    EXPECT_EQ (rig.stage.getSwitchFadeRemaining(), 384 - 64);
}

TEST (OversampledEngineStage, SwitchResetsAndRepreparesTheEngineAtTheNewRate)
{
    // The first number of a selection sets the factor: 0, 1 and 2 give 2x, 4x and 8x. The second
    // leaves the factor unchanged.
    const struct
    {
        Selection selection;
        int factor;
    } cases[] = { { { 0, 0 }, 2 }, { { 2, 0 }, 8 }, { { 0, 1 }, 2 }, { { 1, 1 }, 4 }, { { 2, 1 }, 8 } };

    for (const auto& c : cases)
    {
        StageRig rig (48000.0, 256, { 1, 0 });
        EXPECT_EQ (rig.engine.preparedSpec.sampleRate, 4 * 48000.0);
        EXPECT_EQ (rig.engine.preparedSpec.maximumBlockSize, 4u * 256u);
        rig.run (256);

        rig.stage.setRequestedSelection (c.selection);
        rig.run (256);
        EXPECT_EQ (rig.engine.preparedSpec.sampleRate, c.factor * 48000.0);
        EXPECT_EQ (rig.engine.preparedSpec.maximumBlockSize, (juce::uint32) c.factor * 256u);
        // The whole first block after the request already runs at the new factor, for example 8 *
        // 256 = 2048 samples at 8x.
        EXPECT_EQ (rig.engine.lastProcessedSamples, (size_t) c.factor * 256u);
        EXPECT_TRUE (rig.stage.getActiveSelection() == c.selection);
    }
}

TEST (OversampledEngineStage, OverLongHostBlockIsProcessedInPreparedPieces)
{
    for (const Selection selection : { Selection { 1, 0 }, Selection { 2, 1 } })
    {
        const int prepared = 64;
        StageRig pieces (48000.0, prepared, selection);
        StageRig whole (48000.0, prepared * 4, selection);

        const auto& split = pieces.run (prepared * 4);
        const auto& reference = whole.run (prepared * 4);

        // One engine call may cover at most a prepared piece at the highest factor, 64 * 8 = 512
        // samples, although the host block holds 256 samples before oversampling.
        EXPECT_LE (pieces.engine.lastProcessedSamples, (size_t) prepared * 8);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < prepared * 4; ++i)
                ASSERT_NEAR (split.getSample (ch, i), reference.getSample (ch, i), 1.0e-6f)
                    << "mode " << selection.mode << ", sample " << i;
    }
}

TEST (OversampledEngineStage, WithoutAnEngineOrAnOversamplerTheBlockPassesUnchanged)
{
    {
        amp_dsp::OversampledEngineStage stage;
        stage.prepare ({ 48000.0, 64, 1 });
        std::vector<float> samples (64, 0.25f);
        float* channels[] = { samples.data() };
        stage.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
        EXPECT_EQ (samples, std::vector<float> (64, 0.25f));
    }
    {
        chain_test::TestEngine engine;
        amp_dsp::OversampledEngineStage stage;
        stage.setEngine (&engine);
        stage.process (juce::dsp::AudioBlock<float>()); // before any prepare: nothing exists
        EXPECT_EQ (engine.lastProcessedSamples, 0u);
        EXPECT_EQ (stage.getLatencySamples (stage.getActiveSelection()), 0);
    }
}
