// The factory presets: complete settings, "Default" equal to the defaults, and sounds that
// are what their names promise.

#include "PresetCharacters.h"
#include "plugin/CleanAmpProcessor.h"
#include "plugin/CleanFactoryPresets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace preset_test
{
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
        EXPECT_EQ (parameter->convertTo0to1 (setting.value), parameter->getDefaultValue()) << setting.parameterId;
    }
}

TEST (FactoryPresets, EachSetsEveryParameterOnceToAValueItKeeps)
{
    CleanAmpProcessor processor;
    juce::StringArray names;
    for (const auto& preset : cleanFactoryPresets())
    {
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
            EXPECT_NEAR (kept, setting.value, 1.0e-4f) << preset.name << ": " << setting.parameterId;
        }

        EXPECT_EQ (seen.size(), (size_t) processor.getParameters().size()) << preset.name;
        for (const auto& [id, count] : seen)
            EXPECT_EQ (count, 1) << preset.name << ": " << id;
    }
    EXPECT_GE (names.size(), 8);
}

// One test measures all presets once; each preset costs about 3.5 s of audio.
TEST (FactoryPresets, SoundAsTheirNamesPromiseAndEachDiffersFromEveryOther)
{
    std::map<juce::String, PresetCharacter> all;
    for (const auto& preset : cleanFactoryPresets())
        all[preset.name] = measurePreset (preset);

    std::printf ("%-18s %9s %9s %9s %11s\n", "preset", "THD %", "tail dB", "RMS dBFS", "centroid");
    for (const auto& preset : cleanFactoryPresets())
    {
        const auto& c = all.at (preset.name);
        std::printf ("%-18s %9.2f %9.1f %9.1f %8.0f Hz\n", preset.name.toRawUTF8(), c.thdPercent, c.tailDb, c.rmsDbfs, c.centroidHz);
    }

    const auto& defaults = all.at ("Default");
    EXPECT_GT (all.at ("Edge of Breakup").thdPercent, 4.0 * all.at ("Sparkling Clean").thdPercent);
    EXPECT_GT (all.at ("Surf Spring").tailDb, defaults.tailDb + 15.0);
    EXPECT_GT (all.at ("Ambient Wash").tailDb, defaults.tailDb + 15.0);
    EXPECT_GT (all.at ("Sparkling Clean").centroidHz, 1.3 * all.at ("Warm Jazz").centroidHz);
    EXPECT_LT (all.at ("Dark Room").centroidHz, 0.9 * defaults.centroidHz);
    EXPECT_GT (all.at ("Funk Rhythm").centroidHz, 1.3 * defaults.centroidHz);

    // On the same strummed chord every preset's output differs clearly from every other's.
    const auto& presets = cleanFactoryPresets();
    double closest = 0.0;
    for (size_t i = 0; i < presets.size(); ++i)
        for (size_t j = i + 1; j < presets.size(); ++j)
        {
            const auto difference = differenceDb (all.at (presets[i].name).diOutput, all.at (presets[j].name).diOutput);
            closest = juce::jmin (closest, difference);
            EXPECT_GT (difference, -12.0) << presets[i].name << " vs " << presets[j].name;
        }
    std::printf ("closest pair: difference %.1f dB\n", closest);
}
} // namespace preset_test
