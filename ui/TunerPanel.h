#pragma once

#include "dsp/tuner/TunerAnalyser.h"
#include "ui/AmpTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
class AmpPluginProcessorBase;

/** The chromatic tuner, shown over the amplifier panel while open: the nearest note with its
    octave, the cents off it as a signed number and on a needle scale of a quarter tone either
    side, the frequency, the A4 reference (415 to 466 Hz, kept by the processor) and a mute
    for the output. Opening it opens the processor's tuner tap; closing it, or destroying it,
    closes the tap and lifts the mute, so that a closed tuner costs the audio thread nothing.
    The analysis runs on the panel's 50 ms timer. Component IDs: "tuner:panel", "tuner:mute",
    "tuner:lower", "tuner:raise", "tuner:reference". */
class TunerPanel : public juce::Component,
                   private juce::Timer
{
public:
    TunerPanel (AmpPluginProcessorBase& processor, const AmpTheme& theme);
    ~TunerPanel() override;

    void setOpen (bool shouldBeOpen);
    bool isOpen() const noexcept { return isVisible(); }

    /** Reads the newest input and repaints the reading; the timer calls it while open. */
    void refresh();

    const amp_dsp::TunerReading& getReading() const noexcept { return analyser.getReading(); }

    /** Where on the needle scale (0 left, 1 right) a reading of `cents` stands. */
    static float needlePosition (float cents) noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override { refresh(); }
    void stepReference (int hz);
    void applyMute();
    void showReference();
    juce::Rectangle<float> scaleArea() const;

    AmpPluginProcessorBase& processor;
    AmpTheme theme;
    amp_dsp::TunerAnalyser analyser;

    juce::TextButton lowerButton { "-" };
    juce::Label referenceLabel;
    juce::TextButton raiseButton { "+" };
    juce::TextButton muteButton { "MUTE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerPanel)
};
} // namespace amp_ui
