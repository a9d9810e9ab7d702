#pragma once

#include <juce_core/juce_core.h>

namespace amp_dsp
{
/** A built-in cabinet: its name and its embedded WAV bytes, read in place. */
struct StockIR
{
    int index = 0;
    juce::String displayName;
    const void* data = nullptr;
    int size = 0;
};

/** The stock cabinet for a choice index; an index outside the table gives entry 0. */
StockIR getStockIR (int index);
} // namespace amp_dsp
