#pragma once

#include <juce_core/juce_core.h>

namespace velmora_render
{
/** Progress on stderr: on a terminal a one-line bar redrawn in place when the whole percent
    changes; in a log (stderr not a terminal) a plain line at each quarter instead, so that a
    log holds a few readable lines rather than carriage-return animation. */
class ProgressBar
{
public:
    explicit ProgressBar (bool shown);
    ProgressBar (bool shown, bool toTerminal) : visible (shown), animated (toTerminal) {}
    ~ProgressBar() { finish(); }

    void update (double fractionDone, double timesRealTime);
    void finish();

private:
    bool visible, animated;
    bool drawn = false;
    int lastPercent = 0;
};
} // namespace velmora_render
