#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** One pending load of an IR slot: a stock cabinet or a user file. */
struct IRRequest
{
    bool pending = false;
    bool isFile = false;
    int stockIndex = 0;
    juce::String path;
};
} // namespace amp_dsp
