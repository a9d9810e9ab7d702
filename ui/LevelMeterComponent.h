#pragma once

#include "dsp/chain/LevelMeter.h"
#include "ui/MeterBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace amp_ui
{
/** A stereo level meter: per channel a clip lamp, an RMS bar with a fainter peak bar above
    it and a peak-hold line, a dB scale between the bars and, under them, the highest peak
    since the last click. A click clears that reading and the lamps, which stay lit until
    then. It reads its `amp_dsp::LevelMeter` when the editor's timer calls `refresh`. Drawn
    for 50 x 106. */
class LevelMeterComponent : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    explicit LevelMeterComponent (amp_dsp::LevelMeter& meterToShow);

    /** Takes the levels measured since the previous refresh, `elapsedSeconds` ago. */
    void refresh (double elapsedSeconds);

    const MeterBallistics& getChannel (size_t channel) const { return channels[channel]; }
    bool isClipLit (size_t channel) const { return clipLit[channel]; }

    /** The highest peak since the last click, as shown: "-3.1 dB", "+1.6 dB", "-inf dB". */
    juce::String getPeakText() const;

    /** The marks of the scale, in dBFS. */
    static constexpr float scaleMarksDb[] = { 0.0f, -6.0f, -12.0f, -24.0f, -48.0f };

    /** Where the bars are drawn, in the meter's own coordinates. */
    juce::Rectangle<float> getBarArea (size_t channel) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    amp_dsp::LevelMeter& meter;
    std::array<MeterBallistics, amp_dsp::LevelMeter::maxChannels> channels;
    std::array<bool, amp_dsp::LevelMeter::maxChannels> clipLit {};
    float highestPeakDb = MeterBallistics::floorDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterComponent)
};
} // namespace amp_ui
