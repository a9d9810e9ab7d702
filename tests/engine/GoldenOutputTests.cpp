// Deterministic input through the engine over a table of settings, against stored output,
// so that an accidental change of the sound anywhere in the circuit is caught to the last
// bit. Each row keeps every n-th output sample (to show where a change starts) and a hash
// of all of them (so that no sample escapes).
//
// The table holds to the bit only because the compiler never fuses a * b + c into one FMA
// rounding: the library and everything linking it build with -ffp-contract=off
// (cmake/VelmoraPlugin.cmake). Without it GCC contracts by default wherever the target has
// FMA, and the table would stop meaning what it says.
//
// When the sound is meant to change, first see by how much,
//   VELMORA_GOLDEN_TOLERANCE=1e-6 ./build/tests/engine/engine-tests --gtest_filter='GoldenOutput*'
// (kept samples compared within that absolute tolerance, the hash not compared), then
// regenerate deliberately and give the reason and the tolerance in the commit:
//   VELMORA_REGENERATE_GOLDEN=1 ./build/tests/engine/engine-tests --gtest_filter='GoldenOutput*'
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanAmpEngine.h"

namespace
{
using Engine = amp_dsp::CleanAmpEngine;
using Knobs = std::array<float, Engine::numKnobs>;

constexpr double hostRate = 48000.0;
constexpr size_t hostBlock = 512;
constexpr size_t keptPerChannel = 500;
const Knobs defaultKnobs { 0.4f, 0.55f, 0.5f, 0.25f, 0.4f, 0.0f };
const std::string referencePath = std::string (ENGINE_TEST_DATA_DIR) + "/clean_engine_golden_table.txt";

enum class Signal { plucks, loudChordThenSilence };

/** Knob moves a host makes at the start of a host block (the block's index given). */
using Automation = std::function<void (Engine&, size_t hostBlockIndex)>;

struct Row
{
    const char* name;
    int factor;
    size_t channels;
    Knobs knobs;
    double inputGainDb = 0.0;
    Signal signal = Signal::plucks;
    double seconds = 0.3;
    Automation automation = {};
};

Knobs with (std::initializer_list<std::pair<Engine::Knob, float>> changes)
{
    auto knobs = defaultKnobs;
    for (const auto& [knob, value] : changes)
        knobs[knob] = value;
    return knobs;
}

// Sweeps every knob at once, as host automation does, one new target per host block.
void sweepEveryKnob (Engine& engine, size_t blockIndex)
{
    const auto t = (double) blockIndex / 28.0; // 28 host blocks are 0.3 s
    engine.setParameter (Engine::bass, (float) (0.5 + 0.5 * std::sin (2.0 * engine_test::pi * 1.3 * t)));
    engine.setParameter (Engine::treble, (float) (0.5 - 0.5 * std::cos (2.0 * engine_test::pi * 0.9 * t)));
    engine.setParameter (Engine::volume, (float) (0.2 + 0.7 * t));
    engine.setParameter (Engine::reverb, (float) (0.8 * (1.0 - t)));
    engine.setParameter (Engine::tremSpeed, (float) t);
    engine.setParameter (Engine::tremIntensity, (float) (blockIndex % 9 < 5 ? 0.9 : 0.3));
}

std::vector<Row> goldenTable()
{
    const auto loud = with ({ { Engine::volume, 1.0f } });
    const auto allUp = with ({ { Engine::volume, 1.0f }, { Engine::treble, 1.0f }, { Engine::bass, 1.0f },
                               { Engine::reverb, 1.0f }, { Engine::tremSpeed, 1.0f }, { Engine::tremIntensity, 1.0f } });
    return {
        { "defaults-4x-stereo", 4, 2, defaultKnobs },
        { "defaults-4x-mono", 4, 1, defaultKnobs },
        { "defaults-2x-stereo", 2, 2, defaultKnobs },
        { "defaults-8x-stereo", 8, 2, defaultKnobs },
        { "defaults-2x-mono", 2, 1, defaultKnobs },
        { "defaults-8x-mono", 8, 1, defaultKnobs },
        { "volume10-input12dB-4x-stereo", 4, 2, loud, 12.0 },
        { "volume10-input12dB-8x-mono", 8, 1, loud, 12.0 },
        { "tone0-4x-stereo", 4, 2, with ({ { Engine::treble, 0.0f }, { Engine::bass, 0.0f } }) },
        { "tone10-4x-stereo", 4, 2, with ({ { Engine::treble, 1.0f }, { Engine::bass, 1.0f } }) },
        { "treble10-bass0-4x-mono", 4, 1, with ({ { Engine::treble, 1.0f }, { Engine::bass, 0.0f } }) },
        { "reverb10-4x-stereo", 4, 2, with ({ { Engine::reverb, 1.0f } }), 0.0, Signal::plucks, 0.4 },
        { "reverb10-4x-mono", 4, 1, with ({ { Engine::reverb, 1.0f } }), 0.0, Signal::plucks, 0.4 },
        { "reverb0-4x-stereo", 4, 2, with ({ { Engine::reverb, 0.0f } }) },
        { "tremolo-fast-full-4x-stereo", 4, 2, with ({ { Engine::tremSpeed, 1.0f }, { Engine::tremIntensity, 1.0f } }),
          0.0, Signal::plucks, 0.4 },
        { "tremolo-fast-full-4x-mono", 4, 1, with ({ { Engine::tremSpeed, 1.0f }, { Engine::tremIntensity, 1.0f } }),
          0.0, Signal::plucks, 0.4 },
        { "sag-deep-4x-stereo", 4, 2, loud, 18.0, Signal::loudChordThenSilence, 0.5 },
        { "sag-deep-2x-mono", 2, 1, loud, 18.0, Signal::loudChordThenSilence, 0.5 },
        { "all-up-input12dB-4x-stereo", 4, 2, allUp, 12.0, Signal::plucks, 0.4 },
        { "automation-4x-stereo", 4, 2, defaultKnobs, 0.0, Signal::plucks, 0.3, sweepEveryKnob },
        { "automation-4x-mono", 4, 1, defaultKnobs, 0.0, Signal::plucks, 0.3, sweepEveryKnob },
        { "automation-8x-stereo", 8, 2, defaultKnobs, 6.0, Signal::plucks, 0.3, sweepEveryKnob },
    };
}

/** A low open chord held hard for most of the run, then silence, so the supply sags and recovers. */
std::vector<float> loudChordThenSilence (double rate, size_t n, double level)
{
    std::vector<float> out (n);
    const auto heldFrames = (size_t) (0.7 * (double) n);
    for (size_t i = 0; i < heldFrames; ++i)
    {
        const auto t = (double) i / rate;
        double s = 0.0;
        for (const auto f : { 82.4, 123.5, 164.8, 207.7 })
            s += std::sin (2.0 * engine_test::pi * f * t);
        out[i] = (float) (level * 0.25 * s * (1.0 - std::exp (-t / 0.002)));
    }
    return out;
}

std::vector<float> inputFor (const Row& row, size_t channel, double rate, size_t frames)
{
    const auto gain = std::pow (10.0, row.inputGainDb / 20.0);
    if (row.signal == Signal::loudChordThenSilence)
        return loudChordThenSilence (rate, frames, (channel == 0 ? 0.5 : 0.35) * gain);
    return channel == 0 ? engine_test::plucks (rate, frames, 110.0, 0.4 * gain)
                        : engine_test::plucks (rate, frames, 196.0, 1.5 * gain);
}

struct Rendered
{
    std::vector<std::uint32_t> kept; // float bits, channels interleaved
    std::uint64_t hash = 14695981039346656037ull;
    float deepestSagDb = 0.0f;
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

float floatOf (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

Rendered render (const Row& row)
{
    const auto rate = hostRate * row.factor;
    const auto frames = (size_t) (row.seconds * rate);
    const auto block = hostBlock * (size_t) row.factor;

    std::vector<std::vector<float>> signals;
    for (size_t ch = 0; ch < row.channels; ++ch)
        signals.push_back (inputFor (row, ch, rate, frames));

    Engine engine;
    for (unsigned int k = 0; k < Engine::numKnobs; ++k)
        engine.setParameter (k, row.knobs[k]);
    engine.prepare ({ rate, (juce::uint32) block, (juce::uint32) row.channels });

    Rendered result;
    for (size_t start = 0, blockIndex = 0; start < frames; start += block, ++blockIndex)
    {
        if (row.automation)
            row.automation (engine, blockIndex);
        const auto length = std::min (block, frames - start);
        std::array<float*, 2> channels {};
        for (size_t ch = 0; ch < row.channels; ++ch)
            channels[ch] = signals[ch].data() + start;
        engine.process (juce::dsp::AudioBlock<float> (channels.data(), row.channels, length));
        result.deepestSagDb = std::min (result.deepestSagDb, engine.getSagDb());
    }

    const auto keepEvery = std::max<size_t> (1, frames / keptPerChannel);
    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < row.channels; ++ch)
        {
            const auto bits = bitsOf (signals[ch][i]);
            for (int byte = 0; byte < 4; ++byte)
                result.hash = (result.hash ^ ((bits >> (8 * byte)) & 0xffu)) * 1099511628211ull;
            if (i % keepEvery == 0)
                result.kept.push_back (bits);
        }
    return result;
}

struct Reference
{
    std::uint64_t hash = 0;
    std::vector<std::uint32_t> kept;
};

// One line per row: name, hash, count, then the kept samples' float bits in hex.
std::map<std::string, Reference> readReferences()
{
    std::map<std::string, Reference> references;
    std::ifstream file (referencePath);
    for (std::string line; std::getline (file, line);)
    {
        std::istringstream fields (line);
        std::string name;
        size_t count = 0;
        Reference reference;
        fields >> name >> std::hex >> reference.hash >> std::dec >> count;
        for (std::uint32_t bits; reference.kept.size() < count && fields >> std::hex >> bits;)
            reference.kept.push_back (bits);
        if (! name.empty())
            references[name] = std::move (reference);
    }
    return references;
}

void writeReferences (const std::vector<Row>& table, const std::vector<Rendered>& rendered)
{
    std::ofstream file (referencePath);
    for (size_t r = 0; r < table.size(); ++r)
    {
        char head[64];
        std::snprintf (head, sizeof head, " %016llx %zu", (unsigned long long) rendered[r].hash, rendered[r].kept.size());
        file << table[r].name << head;
        for (const auto bits : rendered[r].kept)
        {
            char word[16];
            std::snprintf (word, sizeof word, " %08x", (unsigned) bits);
            file << word;
        }
        file << '\n';
    }
}
} // namespace

TEST (GoldenOutput, EveryRowOfTheTableMatchesTheStoredOutput)
{
    const auto table = goldenTable();
    std::vector<Rendered> rendered;
    for (const auto& row : table)
        rendered.push_back (render (row));

    // The table only guards what its rows reach: the sag rows must drive the supply near
    // the bottom of its range (-3.35 dB at the model's depth), the rows at default knobs not.
    for (size_t r = 0; r < table.size(); ++r)
    {
        const auto name = std::string (table[r].name);
        if (name.rfind ("sag-deep", 0) == 0)
        {
            EXPECT_LT (rendered[r].deepestSagDb, -3.0f) << name;
        }
        else if (name.rfind ("defaults", 0) == 0)
        {
            EXPECT_GT (rendered[r].deepestSagDb, -1.5f) << name;
        }
    }

    if (std::getenv ("VELMORA_REGENERATE_GOLDEN") != nullptr)
    {
        writeReferences (table, rendered);
        GTEST_SKIP() << "reference regenerated: " << referencePath;
    }

    const auto* toleranceSetting = std::getenv ("VELMORA_GOLDEN_TOLERANCE");
    const auto tolerance = toleranceSetting != nullptr ? std::atof (toleranceSetting) : 0.0;
    const auto references = readReferences();
    ASSERT_EQ (references.size(), table.size()) << "rows in " << referencePath;

    for (size_t r = 0; r < table.size(); ++r)
    {
        SCOPED_TRACE (table[r].name);
        const auto found = references.find (table[r].name);
        ASSERT_NE (found, references.end());
        const auto& reference = found->second;
        const auto& output = rendered[r];
        ASSERT_EQ (reference.kept.size(), output.kept.size());

        double worst = 0.0;
        size_t worstIndex = 0, firstDifferent = output.kept.size();
        for (size_t i = 0; i < output.kept.size(); ++i)
        {
            const auto value = (double) floatOf (output.kept[i]);
            ASSERT_TRUE (std::isfinite (value)) << "kept sample " << i;
            const auto difference = std::abs (value - (double) floatOf (reference.kept[i]));
            if (output.kept[i] != reference.kept[i] && firstDifferent == output.kept.size())
                firstDifferent = i;
            if (difference > worst)
            {
                worst = difference;
                worstIndex = i;
            }
        }

        if (toleranceSetting == nullptr)
        {
            EXPECT_EQ (firstDifferent, output.kept.size())
                << "first differing kept sample; largest difference " << worst << " at " << worstIndex;
            EXPECT_EQ (output.hash, reference.hash) << "a sample between the kept ones differs";
        }
        else
        {
            EXPECT_LE (worst, tolerance) << "largest difference at kept sample " << worstIndex;
        }
    }
}

