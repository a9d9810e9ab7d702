// A short deterministic input through the engine at default knobs, against a stored
// reference, so that an accidental change of the sound is caught. When the sound is meant
// to change, regenerate the file deliberately and say why in the commit:
//   VELMORA_REGENERATE_GOLDEN=1 ./build/tests/engine/engine-tests --gtest_filter='GoldenOutput*'
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanAmpEngine.h"

namespace
{
constexpr double rate = 96000.0; // a 48 kHz host at 2x
constexpr size_t frames = 24000;
constexpr size_t blockSize = 1024;
constexpr size_t keepEvery = 16;
constexpr double tolerance = 2.0e-5;
const std::string referencePath = std::string (ENGINE_TEST_DATA_DIR) + "/clean_engine_golden.txt";

std::vector<float> renderDefaultEngine()
{
    auto left = engine_test::plucks (rate, frames, 110.0, 0.4);
    auto right = engine_test::plucks (rate, frames, 196.0, 1.5);

    amp_dsp::CleanAmpEngine engine;
    engine.prepare ({ rate, (juce::uint32) blockSize, 2 });
    for (size_t start = 0; start < frames; start += blockSize)
    {
        const auto length = std::min (blockSize, frames - start);
        float* channels[] = { left.data() + start, right.data() + start };
        engine.process (juce::dsp::AudioBlock<float> (channels, 2, length));
    }

    std::vector<float> kept;
    for (size_t i = 0; i < frames; i += keepEvery)
    {
        kept.push_back (left[i]);
        kept.push_back (right[i]);
    }
    return kept;
}
} // namespace

TEST (GoldenOutput, DefaultKnobsMatchTheStoredReference)
{
    const auto output = renderDefaultEngine();

    if (std::getenv ("VELMORA_REGENERATE_GOLDEN") != nullptr)
    {
        std::ofstream file (referencePath);
        file.precision (9);
        for (const auto value : output)
            file << value << '\n';
        GTEST_SKIP() << "reference regenerated: " << referencePath;
    }

    std::ifstream file (referencePath);
    ASSERT_TRUE (file.good()) << "missing reference " << referencePath;
    std::vector<float> reference;
    for (float value; file >> value;)
        reference.push_back (value);

    ASSERT_EQ (reference.size(), output.size());
    double worst = 0.0;
    size_t worstIndex = 0;
    for (size_t i = 0; i < output.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (output[i]));
        const auto difference = std::abs ((double) output[i] - (double) reference[i]);
        if (difference > worst)
        {
            worst = difference;
            worstIndex = i;
        }
    }
    EXPECT_LE (worst, tolerance) << "largest difference at kept value " << worstIndex;
}
