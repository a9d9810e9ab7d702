/*
 * Reports render progress on stderr as a redrawn bar or as sparse log lines, with lastPercent
 * deciding in both modes whether an update prints anything.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace velmora_render
{
ProgressBar::ProgressBar (bool shown) : ProgressBar (shown, ::isatty (STDERR_FILENO) == 1)
{
}

void ProgressBar::update (double fractionDone, double timesRealTime)
{
    const auto percent = juce::jlimit (0, 100, (int) (fractionDone * 100.0));
    if (! visible)
        return;

    if (! animated)
    {
        constexpr int percentPerLine = 25;
        // Both divisions truncate: going from 24 to 26 compares 1 with 0 and prints 25%, while a
        // jump from 10 to 80 prints one line, 75%.
        if (percent / percentPerLine > lastPercent / percentPerLine)
            std::fprintf (stderr, "velmora-render: %d%% done, %.1fx real time\n", percent / percentPerLine * percentPerLine,
                          timesRealTime);
        lastPercent = juce::jmax (lastPercent, percent);
        return;
    }

    if (percent == lastPercent)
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
    // Cleared so that the destructor's finish() adds no second newline after an explicit call.
    drawn = false;
}
} // namespace velmora_render
