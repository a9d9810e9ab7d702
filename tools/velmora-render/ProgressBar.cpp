#include "ProgressBar.h"

#include <cstdio>

namespace velmora_render
{
void ProgressBar::update (double fractionDone, double timesRealTime)
{
    const auto percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));
    if (! visible || percent == lastPercent)
        return;
    lastPercent = percent;

    constexpr int width = 40;
    const auto filled = percent * width / 100;
    const auto bar = juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled);
    std::fprintf (stderr, "\r[%s] %3d%%  %.1fx real time", bar.toRawUTF8(), percent, timesRealTime);
    std::fflush (stderr);
    drawn = true;
}

void ProgressBar::finish()
{
    if (drawn)
        std::fprintf (stderr, "\n");
    drawn = false;
}
} // namespace velmora_render
