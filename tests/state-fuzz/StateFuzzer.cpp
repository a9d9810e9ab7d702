// libFuzzer over the state restore: any bytes a host hands back must neither crash nor
// trip the sanitizers, and whatever the plug-in then holds, its save must bring back. The
// loader runs, so that copies of user IRs in the state are decoded as a restore decodes them.

#include "plugin/CleanAmpProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using Slot = amp_dsp::DualIRLoader::Slot;

// The state as the fuzzer compares it: one snapshot is taken after the input is restored and
// another after its own save is, and the two must be equal.
struct Snapshot
{
    // Raw bits instead of floats, so that the comparison is exact: 0.0f and -0.0f count as
    // different, and a NaN equals a NaN of the same bits.
    std::vector<std::uint32_t> parameterBits;
    bool anyNaN = false;
    juce::String pathA, pathB;
    juce::String copyA, copyB; // hashes of the IR copies a save stores

    juce::String describe() const
    {
        juce::String text;
        for (auto bits : parameterBits)
            text << juce::String::toHexString ((int) bits) << " ";
        return text + "| A \"" + pathA + "\" " + copyA + " | B \"" + pathB + "\" " + copyB;
    }

    bool operator== (const Snapshot& other) const
    {
        // anyNaN is left out, since the bits already cover it.
        return parameterBits == other.parameterBits && pathA == other.pathA && pathB == other.pathB
               && copyA == other.copyA && copyB == other.copyB;
    }
};

struct FuzzedPlugin
{
    // Declared before the processor, so JUCE is initialised before the processor is built and shut
    // down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    CleanAmpProcessor processor;

    FuzzedPlugin() { processor.getIRLoader().prepare ({ 48000.0, 512, 2 }); }

    void restore (const void* data, std::size_t size)
    {
        processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) INT32_MAX));
        // Loads finish outside this call. Without the wait a snapshot could catch a slot halfway,
        // and the comparison would depend on timing.
        if (! processor.getIRLoader().waitForPendingLoads (10000))
        {
            std::fprintf (stderr, "the loader did not settle\n");
            std::abort();
        }
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    Snapshot snapshot()
    {
        Snapshot s;
        for (auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();
            std::uint32_t bits;
            std::memcpy (&bits, &value, sizeof (bits));
            s.parameterBits.push_back (bits);
            s.anyNaN = s.anyNaN || std::isnan (value);
        }
        auto& loader = processor.getIRLoader();
        s.pathA = loader.getFilePath (Slot::A);
        s.pathB = loader.getFilePath (Slot::B);
        const auto hashOf = [&loader] (Slot slot)
        {
            const auto copy = loader.getEmbeddedIR (slot);
            // A slot without a copy gives an empty hash, so two such slots compare equal.
            return copy != nullptr ? copy->sha256 : juce::String();
        };
        s.copyA = hashOf (Slot::A);
        s.copyB = hashOf (Slot::B);
        return s;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size); // libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and kept for the run: each later input is restored over what the one
    // before left.
    static FuzzedPlugin plugin;

    plugin.restore (data, size);
    const auto before = plugin.snapshot();
    const auto saved = plugin.save();

    // Needs its own check: a NaN that survives the save bit for bit would pass the comparison
    // below.
    if (before.anyNaN)
    {
        std::fprintf (stderr, "a parameter holds NaN\n");
        std::abort();
    }

    plugin.restore (saved.getData(), saved.getSize());
    if (const auto after = plugin.snapshot(); ! (after == before))
    {
        std::fprintf (stderr, "the save does not bring back what the plug-in held:\n%s\n%s\n",
                      before.describe().toRawUTF8(), after.describe().toRawUTF8());
        // Aborting is how a mismatch becomes a finding, as libFuzzer keeps the input that crashed.
        std::abort();
    }
    return 0;
}
