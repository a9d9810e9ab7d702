// preset-bench: what preset work costs on the message thread, with a user folder of 100 presets
// in a scratch data folder: listing, loading a factory and a user preset through the state
// restore, and saving; then listing a folder of 20 000 presets (a user who collects them), which
// opening the menu pays, and finding one preset by name, which the marker check and every save
// pay. Prints the median and fastest of RUNS runs (default 25; at most 5 for the large folder) per
// figure.
//
//   preset-bench [RUNS]

#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"
#include "bench/BenchArguments.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr int largeFolderPresets = 20000;

// Two seconds of a stereo 48 kHz decay: the longest IR a slot plays, whose copy the setting keeps.
juce::File writeLongIR (const juce::File& folder, const juce::String& name)
{
    juce::AudioBuffer<float> ir (2, 96000);
    juce::Random random (name.hashCode());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ir.setSample (ch, i, std::exp (-0.0002f * (float) i) * (random.nextFloat() - 0.5f));
    const auto file = folder.getChildFile (name);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
    return file;
}

void report (const char* what, int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        work();
        times.push_back (juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1.0e3);
    }
    std::sort (times.begin(), times.end());
    std::printf ("%-44s median %8.3f ms   fastest %8.3f ms\n", what, times[times.size() / 2], times.front());
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "preset-bench",
        "Prints what preset work costs on the message thread: listing a folder of 100 and of 20 000 user presets, "
        "loading, saving, the marker check, an A/B switch and finding a preset by name. Medians and fastest of RUNS "
        "runs per figure (at most 5 for the large folder).",
        "[options] [RUNS]");
    int runs = 25;
    if (const auto exitNow = velmora_bench::parseRunCount (commandLine, runs, argc, argv))
        return *exitNow;
    juce::ScopedJuceInitialiser_GUI juce;

    juce::TemporaryFile dataHome;
    dataHome.getFile().createDirectory();
    setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);

    CleanAmpProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    amp_ui::presets::PresetSession session (processor);
    for (int i = 0; i < 100; ++i)
        session.saveCurrent ("User Preset " + juce::String (i));

    auto& library = session.getLibrary();
    const auto factory = *library.find ("Surf Spring");
    const auto user = *library.find ("User Preset 50");

    report ("list (10 factory + 100 user presets)", runs, [&] { library.list(); });
    report ("load a factory preset (state restore)", runs, [&] { session.load (factory); });
    report ("load a user preset (read, check, restore)", runs, [&] { session.load (user); });
    report ("save the current setting over a user preset", runs, [&] { session.saveCurrent ("User Preset 50"); });
    report ("marker check after a load (reads the preset)", runs, [&] { session.load (factory); session.currentSettingDiffers(); });

    // A/B with a two-second stereo user IR in each slot, the settings apart by one knob: each
    // switch keeps the live setting and loads the other; the editor records it for undo too.
    processor.getIRLoader().requestFileIR (amp_dsp::DualIRLoader::Slot::A, writeLongIR (dataHome.getFile(), "a.wav"));
    processor.getIRLoader().requestFileIR (amp_dsp::DualIRLoader::Slot::B, writeLongIR (dataHome.getFile(), "b.wav"));
    processor.getIRLoader().waitForPendingLoads (10000);
    auto& ab = processor.getABCompare();
    ab.toggle();
    auto* volume = processor.getValueTree().getParameter ("clean_volume");
    volume->setValueNotifyingHost (volume->getValue() * 0.5f);
    report ("A/B switch (user IRs in both slots)", runs, [&] { ab.toggle(); });
    report ("A/B switch recorded for undo", runs,
            [&] { processor.getUndoHistory().recordSettingChange ("Switch", [&] { ab.toggle(); }); });

    // Written directly rather than saved one by one: each save looks the name up in the list.
    const auto presetText = user.file.loadFileAsString();
    const auto folder = library.getCatalogue().userFolder;
    for (int i = 100; i < largeFolderPresets; ++i)
        folder.getChildFile ("User Preset " + juce::String (i) + ".vcpreset").replaceWithText (presetText);
    report ("list (10 factory + 20 000 user presets)", std::min (runs, 5), [&] { library.list(); });
    report ("find one by name (20 000 user presets)", std::min (runs, 5), [&] { library.find ("user preset 19999"); });

    dataHome.getFile().deleteRecursively();
    return 0;
}
