// The factory presets: complete settings, "Default" equal to the defaults, and sounds that
// are what their names promise.

#include "PresetCharacters.h"
#include "support/GuitarDIs.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanFactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace preset_test
{
// Checks the listed settings only; that none is missing follows from the next test, which covers
// every preset.
TEST (FactoryPresets, DefaultComesFirstAndIsExactlyThePluginDefaults)
{
    CleanAmpProcessor processor;
    const auto& presets = cleanFactoryPresets();
    ASSERT_FALSE (presets.empty());
    EXPECT_EQ (presets.front().name, "Default");

    for (const auto& setting : presets.front().settings)
    {
        auto* parameter = processor.getValueTree().getParameter (setting.parameterId);
        ASSERT_NE (parameter, nullptr) << setting.parameterId;
        // Compared on the 0 to 1 scale, because getDefaultValue returns the default in that form.
        // The match is exact, with no tolerance.
        EXPECT_EQ (parameter->convertTo0to1 (setting.value), parameter->getDefaultValue()) << setting.parameterId;
    }
}

// Three checks work together: each id exists, each is counted once, and there are as many ids as
// parameters. So no parameter is left at whatever the previous sound had.
TEST (FactoryPresets, EachSetsEveryParameterOnceToAValueItKeeps)
{
    CleanAmpProcessor processor;
    juce::StringArray names;
    for (const auto& preset : cleanFactoryPresets())
    {
        // The comparison ignores case, so two names that differ only in capitals count as the
        // same. It must come before the name is added, or each preset would match itself.
        EXPECT_FALSE (names.contains (preset.name, true)) << preset.name;
        names.add (preset.name);

        std::map<juce::String, int> seen;
        for (const auto& setting : preset.settings)
        {
            ++seen[setting.parameterId];
            auto* parameter = processor.getValueTree().getParameter (setting.parameterId);
            ASSERT_NE (parameter, nullptr) << preset.name << ": " << setting.parameterId;
            // In range and on the parameter's steps: the restore keeps the value as written.
            const auto kept = parameter->convertFrom0to1 (parameter->convertTo0to1 (setting.value));
            // Converting there and back clamps to the range and snaps to the step. On a step of
            // 0.1, for example, 6.53 would come back as 6.5 and miss by 0.03, far over the
            // tolerance.
            EXPECT_NEAR (kept, setting.value, 1.0e-4f) << preset.name << ": " << setting.parameterId;
        }

        EXPECT_EQ (seen.size(), (size_t) processor.getParameters().size()) << preset.name;
        for (const auto& [id, count] : seen)
            EXPECT_EQ (count, 1) << preset.name << ": " << id;
    }
    EXPECT_GE (names.size(), 8);
}

// One test measures all presets once; each preset costs about 17 s of audio (under a second).
TEST (FactoryPresets, SoundAsTheirNamesPromiseAndEachDiffersFromEveryOther)
{
    // Measuring is the slow part, so the results are kept by name and shared by all checks below.
    // This relies on the names being unique.
    const auto& presets = cleanFactoryPresets();
    std::map<juce::String, PresetCharacter> all;
    for (const auto& preset : presets)
        all[preset.name] = measurePreset (preset);

    const auto& dis = guitarDIs();
    // The table is for reading when a bound fails or a preset is retuned; no check depends on it.
    std::printf ("%-16s", "preset");
    for (const auto& di : dis)
        std::printf (" %7s LU/TP", di.name);
    std::printf (" %7s %6s %6s %6s %6s %6s %6s\n", "bright", "boom", "3 kHz", "THD-30", "THD-12", "wet", "pulse");
    for (const auto& preset : presets)
    {
        const auto& c = all.at (preset.name);
        std::printf ("%-16s", preset.name.toRawUTF8());
        for (const auto& l : c.loudness)
            std::printf (" %6.1f/%5.1f", l.integratedLufs, l.truePeakDbtp);
        std::printf (" %7.1f %6.1f %6.1f %5.2f%% %5.1f%% %6.1f %6.1f\n", c.brightnessDb, c.boomDb, c.presenceDb,
                     c.thdSoftPercent, c.thdHardPercent, c.wetDb, c.pulseDb);
    }

    // Switching presets is no loudness jump: on every DI each preset but Default lies within
    // 1.5 LU of the presets' median, and leaves 1 dB of true-peak headroom on a -6 dBFS DI.
    for (size_t d = 0; d < dis.size(); ++d)
    {
        std::vector<double> levels;
        for (const auto& preset : presets)
        {
            if (preset.name == "Default")
                continue;
            // A preset that could not be loaded comes back with an empty loudness list. Stopping
            // here keeps the indexing below in bounds.
            ASSERT_EQ (all.at (preset.name).loudness.size(), dis.size()) << preset.name;
            levels.push_back (all.at (preset.name).loudness[d].integratedLufs);
        }
        std::sort (levels.begin(), levels.end());
        // With an odd count the middle level is taken, with an even count the mean of the middle
        // two: for 8 levels those at index 3 and 4. The list must be sorted first.
        const auto median = levels.size() % 2 == 1 ? levels[levels.size() / 2]
                                                   : 0.5 * (levels[levels.size() / 2 - 1] + levels[levels.size() / 2]);
        std::printf ("%s: median %.1f LUFS\n", dis[d].name, median);
        for (const auto& preset : presets)
        {
            if (preset.name == "Default")
                continue;
            const auto& l = all.at (preset.name).loudness[d];
            // Within 1.5 LU either side of the median, two presets can be at most 3 LU apart.
            EXPECT_NEAR (l.integratedLufs, median, 1.5) << preset.name << " on " << dis[d].name;
            EXPECT_LE (l.truePeakDbtp, -1.0) << preset.name << " on " << dis[d].name;
        }
    }

    // Most characters below are judged against Default, so retuning Default moves those bounds
    // too.
    const auto& defaults = all.at ("Default");
    // A name missing from the map makes at() throw, so a renamed preset fails the test instead of
    // being passed over.
    const auto brightness = [&] (const char* name) { return all.at (name).brightnessDb; };
    EXPECT_GT (brightness ("Sparkling Clean"), defaults.brightnessDb + 1.0);
    EXPECT_GT (brightness ("Country Chime"), defaults.brightnessDb + 1.0);

    const auto& funk = all.at ("Funk Rhythm");
    EXPECT_GT (funk.brightnessDb, defaults.brightnessDb + 1.0);
    // Boom is a power ratio in dB, so 3 dB less means about half the low-end power relative to the
    // mids.
    EXPECT_LT (funk.boomDb, defaults.boomDb - 3.0) << "tight";
    EXPECT_LT (funk.wetDb, defaults.wetDb - 10.0) << "dry";

    const auto& jazz = all.at ("Warm Jazz");
    EXPECT_LT (jazz.brightnessDb, defaults.brightnessDb - 3.0);
    // At most 0 dB means that the band around 3 kHz is no stronger than the 250 to 1000 Hz mids.
    EXPECT_LE (jazz.presenceDb, 0.0) << "a 3 kHz peak";

    const auto& dark = all.at ("Dark Room");
    for (const auto& preset : presets)
    {
        if (preset.name == "Dark Room")
            continue;
        // Darkest of all by at least 1 dB, so a new preset that is nearly as dark fails here too.
        EXPECT_LT (dark.brightnessDb, all.at (preset.name).brightnessDb - 1.0) << preset.name;
    }
    EXPECT_LE (dark.boomDb, 4.0) << "boom";

    // At the edge of breakup: clean when played softly, breaking up when dug in.
    const auto& edge = all.at ("Edge of Breakup");
    EXPECT_LT (edge.thdSoftPercent, 3.0);
    EXPECT_GT (edge.thdHardPercent, 8.0);
    for (const auto& preset : presets)
    {
        if (preset.name == "Edge of Breakup")
            continue;
        // The margin is in percentage points of distortion, not a ratio.
        EXPECT_GT (edge.thdHardPercent, all.at (preset.name).thdHardPercent + 3.0) << preset.name;
    }

    for (const auto* wettest : { "Surf Spring", "Ambient Wash" })
    {
        EXPECT_GT (all.at (wettest).wetDb, defaults.wetDb + 15.0) << wettest;
        for (const auto& preset : presets)
        {
            // The two wet presets are not ranked against each other; each must only beat all the
            // rest by 5 dB.
            if (preset.name == "Surf Spring" || preset.name == "Ambient Wash")
                continue;
            EXPECT_GT (all.at (wettest).wetDb, all.at (preset.name).wetDb + 5.0) << wettest << " vs " << preset.name;
        }
    }

    // Above 6 dB the loudest moment of a held note has about four times the energy of the softest.
    // Default must stay almost level.
    EXPECT_GT (all.at ("Tremolo Ballad").pulseDb, 6.0);
    EXPECT_LT (defaults.pulseDb, 1.0);

    // On the same strummed chords every preset's output differs clearly from every other's.
    double closest = 0.0;
    // The measure is symmetric, so starting j after i covers each pair once.
    for (size_t i = 0; i < presets.size(); ++i)
        for (size_t j = i + 1; j < presets.size(); ++j)
        {
            const auto difference = differenceDb (all.at (presets[i].name).chordOutput, all.at (presets[j].name).chordOutput);
            closest = juce::jmin (closest, difference);
            // At -12 dB the difference between two outputs carries about 6 % of the louder one's
            // energy. Lower values mean more alike.
            EXPECT_GT (difference, -12.0) << presets[i].name << " vs " << presets[j].name;
        }
    std::printf ("closest pair: difference %.1f dB\n", closest);
}
} // namespace preset_test
