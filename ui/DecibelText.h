#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace amp_ui
{
/** A level or gain as the editor writes it: one decimal, a "+" above zero, "0.0 dB" for what
    rounds to zero (never "-0.0" or "+0.0"). */
inline juce::String signedDecibelText (double decibels)
{
    const auto rounded = std::round (decibels * 10.0) / 10.0;
    return (rounded > 0.0 ? "+" : "") + juce::String (rounded == 0.0 ? 0.0 : rounded, 1) + " dB";
}
} // namespace amp_ui
