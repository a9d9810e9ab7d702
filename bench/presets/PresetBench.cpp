// preset-bench: what preset work costs on the message thread, with a user folder of 100 presets
// in a scratch data folder: listing, loading a factory and a user preset through the state
// restore, and saving; then listing a folder of 20 000 presets (a user who collects them), which
// opening the menu pays, and finding one preset by name, which the marker check and every save
// pay. Prints the median and fastest of N runs (default 25; at most 5 for the large folder) per
// figure.
//
//   preset-bench [N]

#include "plugin/CleanAmpProcessor.h"
#include "ui/presets/PresetSession.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr int largeFolderPresets = 20000;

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
    const auto runs = argc > 1 ? std::max (1, std::atoi (argv[1])) : 25;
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
