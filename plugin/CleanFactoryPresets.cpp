#include "plugin/CleanFactoryPresets.h"
#include "plugin/CleanParameterIds.h"
#include "ui/AmpParameterIds.h"
#include "ui/presets/UserDataFolder.h"

namespace
{
using amp_ui::presets::FactoryPreset;
namespace ids = amp_ui::ids;

/** One row of the table below: every parameter, in the order the host lists them. */
struct PresetRow
{
    const char* name;
    float volume, treble, bass, reverb, tremSpeed, tremIntensity;
    float inputGain, gateThreshold, osFactor, osMode, cabBypass, irBlend, irPhaseInvert, irAStock, irBStock;
    float postHpf, postLpf, outputLevel;
};

// Oversampling stays at 4x IIR everywhere: it sets the plug-in's cost and latency, which a
// preset should not change behind the user's back. Stock cabinets: 0 "1x12 Open Ceramic",
// 1 "1x12 Open Alnico", 2 "4x12 Closed Heavy"; blend 0 is A alone. The output levels stage
// every preset but Default at one loudness (within 1.5 LU on a guitar DI, about -17 LUFS
// with a DI peaking at -6 dBFS, and 1 dB of true-peak headroom), so that switching presets
// is no jump: change a preset's sound and the preset test says how far to move its output.
constexpr PresetRow presetRows[] = {
    //                 vol   treb  bass  verb  tspd  tint  in    gate   osf  osm  byp  blend  inv  A  B  hpf    lpf      out
    { "Default",        4.2f, 5.8f, 5.0f, 2.5f, 4.5f, 0.0f, 0.0f, -80.0f, 1, 0, 0, 0.0f,   0, 0, 1, 80.0f,  12000.0f, 0.0f },
    { "Sparkling Clean",1.5f, 10.0f,5.0f, 3.5f, 4.5f, 0.0f, 0.0f, -80.0f, 1, 0, 0, 0.4f,   0, 0, 1, 95.0f,  18000.0f, -5.8f },
    { "Warm Jazz",      3.5f, 0.0f, 6.5f, 1.5f, 4.5f, 0.0f, 0.0f, -80.0f, 1, 0, 0, 0.3f,   0, 1, 2, 60.0f,  3000.0f,  6.3f },
    { "Surf Spring",    5.0f, 7.2f, 4.4f, 9.6f, 4.5f, 0.0f, 0.0f, -80.0f, 1, 0, 0, 0.0f,   0, 0, 1, 100.0f, 11000.0f, -11.3f },
    { "Tremolo Ballad", 4.0f, 5.0f, 5.6f, 4.0f, 2.0f, 7.5f, 0.0f, -80.0f, 1, 0, 0, 0.5f,   0, 1, 0, 80.0f,  9000.0f,  -3.3f },
    { "Edge of Breakup",8.6f, 6.2f, 5.6f, 1.5f, 4.5f, 0.0f, 0.0f, -70.0f, 1, 0, 0, 0.4f,   0, 0, 2, 85.0f,  9000.0f,-16.2f },
    { "Funk Rhythm",    2.0f, 9.0f, 2.0f, 0.0f, 4.5f, 0.0f, 0.0f, -66.0f, 1, 0, 0, 0.0f,   0, 0, 1, 200.0f, 16000.0f, -6.6f },
    { "Dark Room",      7.0f, 0.0f, 3.0f, 3.5f, 4.5f, 0.0f, 0.0f, -80.0f, 1, 0, 0, 0.0f,   0, 1, 1, 120.0f, 3000.0f,  -5.0f },
    { "Ambient Wash",   3.6f, 6.0f, 5.0f, 10.0f,3.0f, 3.5f, 0.0f, -80.0f, 1, 0, 0, 0.5f,   0, 1, 2, 110.0f, 7000.0f,  -6.6f },
    { "Country Chime",  1.5f, 10.0f,6.0f, 1.5f, 4.5f, 0.0f, 3.0f, -75.0f, 1, 0, 0, 0.7f,   0, 0, 2, 80.0f,  18000.0f, -8.0f },
};

FactoryPreset presetFromRow (const PresetRow& row)
{
    return { row.name,
             {
                 { clean_ids::volume, row.volume },
                 { clean_ids::treble, row.treble },
                 { clean_ids::bass, row.bass },
                 { clean_ids::reverb, row.reverb },
                 { clean_ids::tremSpeed, row.tremSpeed },
                 { clean_ids::tremIntensity, row.tremIntensity },
                 { ids::inputGain, row.inputGain },
                 { ids::gateThreshold, row.gateThreshold },
                 { ids::osFactor, row.osFactor },
                 { ids::osMode, row.osMode },
                 { ids::cabBypass, row.cabBypass },
                 { ids::irBlend, row.irBlend },
                 { ids::irPhaseInvert, row.irPhaseInvert },
                 { ids::irAStock, row.irAStock },
                 { ids::irBStock, row.irBStock },
                 { ids::postHpf, row.postHpf },
                 { ids::postLpf, row.postLpf },
                 { ids::outputLevel, row.outputLevel },
             } };
}
} // namespace

const std::vector<FactoryPreset>& cleanFactoryPresets()
{
    static const auto presets = []
    {
        std::vector<FactoryPreset> list;
        for (const auto& row : presetRows)
            list.push_back (presetFromRow (row));
        return list;
    }();
    return presets;
}

juce::File cleanUserPresetFolder()
{
    return amp_ui::presets::userDataFolder().getChildFile ("Morvane").getChildFile ("Velmora Clean").getChildFile ("Presets");
}
