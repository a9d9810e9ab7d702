#pragma once

#include "dsp/chain/LevelMeter.h"
#include "ui/MeterBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace amp_ui
{
/** A stereo level meter: per channel an RMS bar, a fainter peak bar above it, a peak-hold
    line and a clip lamp that stays lit until the meter is clicked. It reads its
    `amp_dsp::LevelMeter` when the editor's timer calls `refresh`. Drawn for 36 x 76. */
class LevelMeterComponent : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    explicit LevelMeterComponent (amp_dsp::LevelMeter& meterToShow);

    /** Takes the levels measured since the previous refresh, `elapsedSeconds` ago. */
    void refresh (double elapsedSeconds);

    const MeterBallistics& getChannel (size_t channel) const { return channels[channel]; }
    bool isClipLit (size_t channel) const { return clipLit[channel]; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    amp_dsp::LevelMeter& meter;
    std::array<MeterBallistics, amp_dsp::LevelMeter::maxChannels> channels;
    std::array<bool, amp_dsp::LevelMeter::maxChannels> clipLit {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterComponent)
};
} // namespace amp_ui
