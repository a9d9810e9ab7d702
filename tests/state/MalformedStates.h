#pragma once

// Saved-state data that must be refused as a whole: whatever the plug-in held before
// stays, parameters and IRs alike.

#include <juce_core/juce_core.h>

#include <vector>

namespace state_test
{
struct MalformedState
{
    const char* what;
    juce::MemoryBlock data;
};

/** `valid` is a proper saved state that would change something if it were applied. */
std::vector<MalformedState> malformedStates (const juce::MemoryBlock& valid);
} // namespace state_test
