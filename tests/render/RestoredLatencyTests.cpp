// The latency of an oversampling setting that comes with the state, as the renderer's hosts
// see it. JUCE's LV2 host hands the state to a plug-in it has already prepared (at the
// defaults) and reads the latency port after each block; the bounce cuts the output by that
// figure, so it must be the setting's from the first block on, however busy the machine.

#include "RendererRun.h"

#include "HostedPlugin.h"
#include "HostedState.h"
#include "LoadedPlugin.h"
#include "StateEdits.h"

#include "dsp/chain/OversampledEngineStage.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

int oversamplerLatency (amp_dsp::OversampledEngineStage::Selection selection)
{
    amp_dsp::OversampledEngineStage stage;
    stage.prepare ({ rate, (juce::uint32) blockSize, 2 });
    return stage.getLatencySamples (selection);
}
} // namespace

TEST (RestoredLatency, IsReportedWithTheFirstBlockThroughEitherBundle)
{
    const struct
    {
        const char* name;
        float factorIndex, mode;
    } settings[] = { { "2x IIR", 0.0f, 0.0f }, { "8x linear phase", 2.0f, 1.0f } };

    juce::StringArray bundles { velmora_host::defaultVst3Bundle().getFullPathName() };
    if (juce::File (lv2Bundle()).isDirectory())
        bundles.add (lv2Bundle());

    for (const auto& bundle : bundles)
        for (const auto& setting : settings)
        {
            const auto where = bundle.fromLastOccurrenceOf (".", true, false) + ", " + setting.name;
            const auto expected = oversamplerLatency ({ (int) setting.factorIndex, (int) setting.mode });
            ASSERT_NE (expected, oversamplerLatency ({})) << "the setting must change the latency";

            auto plugin = velmora_render::loadPluginBundle (juce::File (bundle), rate, blockSize);
            velmora_render::StateEdits edits;
            edits.parameterValues = { { "os_factor", setting.factorIndex }, { "os_mode", setting.mode } };
            velmora_render::restorePluginState (plugin,
                                                velmora_render::applyStateEdits (velmora_render::readPluginState (plugin), edits));

            auto& instance = *plugin.instance;
            instance.setNonRealtime (true);
            instance.prepareToPlay (rate, blockSize);
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            for (int n = 0; n < 8; ++n)
            {
                block.clear();
                instance.processBlock (block, midi);
                ASSERT_EQ (velmora_render::reportedLatency (plugin), expected) << where << ", after block " << n + 1;
            }
            instance.releaseResources();
        }
}
