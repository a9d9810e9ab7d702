#pragma once

// Building and reading saved-state blobs byte by byte, so tests can check the layout a
// host stores and hand the plug-in data that no save would produce.

#include <juce_core/juce_core.h>

namespace state_test
{
inline constexpr juce::uint32 stateMagic = 0x21324356;

/** Magic, length field, text bytes and a zero, as a save lays them out. */
juce::MemoryBlock wrapText (const juce::String& text, juce::uint32 magic = stateMagic);

/** The same block with its length field replaced. */
juce::MemoryBlock withLengthField (juce::MemoryBlock state, juce::uint32 lengthField);

/** A saved state with one root attribute set (or replaced), everything else kept. */
juce::MemoryBlock withRootAttribute (const juce::MemoryBlock& state, const juce::String& name,
                                     const juce::String& value);

struct DecodedState
{
    juce::uint32 magic = 0;
    juce::uint32 lengthField = 0;
    juce::String text;     // the bytes the length field covers, as UTF-8
    bool zeroTerminated = false; // one zero byte follows the text and ends the block
};

DecodedState decode (const juce::MemoryBlock& state);

/** The root element of a saved state; null when its text does not parse. */
std::unique_ptr<juce::XmlElement> rootOf (const juce::MemoryBlock& state);
} // namespace state_test
