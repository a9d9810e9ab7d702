#include "MalformedStates.h"

#include "SavedStateBytes.h"

namespace state_test
{
namespace
{
    juce::MemoryBlock randomBytes (juce::int64 seed, size_t size)
    {
        juce::Random random (seed);
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), size);
        return block;
    }

    juce::MemoryBlock withMagic (juce::MemoryBlock state, juce::uint32 magic)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (magic);
        state.copyFrom (&littleEndian, 0, 4);
        return state;
    }

    juce::MemoryBlock firstBytes (const juce::MemoryBlock& state, size_t size)
    {
        return { state.getData(), juce::jmin (size, state.getSize()) };
    }

    juce::MemoryBlock afterValidHeader (juce::MemoryBlock tail)
    {
        auto block = wrapText ({});
        block.setSize (8);
        block.append (tail.getData(), tail.getSize());
        return withLengthField (block, (juce::uint32) tail.getSize());
    }
} // namespace

std::vector<MalformedState> malformedStates (const juce::MemoryBlock& valid)
{
    const auto validText = decode (valid).text;
    auto otherRoot = validText.replace ("KESTRUNE_STATE", "OTHER_PLUGIN_STATE");

    return {
        { "empty", {} },
        { "header only, 8 bytes", firstBytes (valid, 8) },
        { "header and one character", firstBytes (valid, 9) },
        { "wrong magic", withMagic (valid, stateMagic ^ 1u) },
        { "length 0", withLengthField (valid, 0) },
        { "negative length", withLengthField (valid, 0xfffffff0u) },
        { "length -1", withLengthField (valid, 0xffffffffu) },
        { "valid header, garbage text", wrapText ("this is not XML <<< & at all") },
        { "valid header, binary tail", afterValidHeader (randomBytes (7, 300)) },
        { "text cut in the middle of the XML", firstBytes (valid, valid.getSize() / 2) },
        { "another plug-in's root tag", wrapText (otherRoot) },
        { "random bytes", randomBytes (1, 4096) },
        { "random bytes after the magic", withMagic (randomBytes (2, 512), stateMagic) },
    };
}
} // namespace state_test
