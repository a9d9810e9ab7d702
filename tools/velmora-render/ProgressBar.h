#pragma once

#include <juce_core/juce_core.h>

namespace velmora_render
{
/** A one-line progress bar on stderr, redrawn in place when the whole percent changes. */
class ProgressBar
{
public:
    explicit ProgressBar (bool shown) : visible (shown) {}
    ~ProgressBar() { finish(); }

    void update (double fractionDone, double timesRealTime);
    void finish();

private:
    bool visible;
    bool drawn = false;
    int lastPercent = -1;
};
} // namespace velmora_render
