/*
 * Shows a tuner: the note, its cents and frequency, a needle on a scale, and controls for the A4
 * reference and the mute. setOpen() switches the visibility, the chain's tuner tap, the mute and
 * the timer together. refresh() updates the analyser and repaints, and paint() draws from the
 * analyser's latest reading. The processor holds the reference and showReference() copies it to
 * the analyser and the label, so a change has to reach the processor first.
 */
#include "ui/TunerPanel.h"
#include "ui/AmpPluginProcessorBase.h"
#include "ui/UtilityColours.h"

namespace amp_ui
{
namespace
{
    constexpr int refreshMs = 50;
    constexpr float scaleCents = 50.0f;
    constexpr float inTuneCents = 3.0f; // the needle turns green within this

    using utility_colours::captionGrey;
    const juce::Colour dimText { 0xff5d6670 };
    const juce::Colour inTuneGreen { 0xff58d68d };

    juce::String frequencyText (double hz)
    {
        // Low notes get a second decimal: 82.41 Hz, but 110.0 Hz.
        return juce::String (hz, hz < 100.0 ? 2 : 1) + " Hz";
    }

    void styleButton (juce::TextButton& button, const juce::String& id, const juce::String& tooltip)
    {
        button.setComponentID (id);
        button.setTooltip (tooltip);
    }
} // namespace

TunerPanel::TunerPanel (AmpPluginProcessorBase& processorToUse, const AmpTheme& themeToUse)
    : processor (processorToUse), theme (themeToUse), analyser (processorToUse.getChain().getTunerTap())
{
    setComponentID ("tuner:panel");
    setVisible (false);

    styleButton (lowerButton, "tuner:lower", "Lower the A4 reference by 1 Hz (415 Hz at the lowest)");
    styleButton (raiseButton, "tuner:raise", "Raise the A4 reference by 1 Hz (466 Hz at the highest)");
    styleButton (muteButton, "tuner:mute", "Mute (on or off): silences the output while the tuner is open");
    lowerButton.onClick = [this] { stepReference (-1); };
    raiseButton.onClick = [this] { stepReference (1); };
    // The button flips its state before onClick runs, so applyMute() reads the new state.
    muteButton.setClickingTogglesState (true);
    muteButton.setColour (juce::TextButton::buttonOnColourId, theme.accent);
    muteButton.onClick = [this] { applyMute(); };

    referenceLabel.setComponentID ("tuner:reference");
    referenceLabel.setJustificationType (juce::Justification::centred);
    referenceLabel.setColour (juce::Label::textColourId, captionGrey);
    referenceLabel.setFont (juce::Font (13.0f, juce::Font::bold));
    referenceLabel.setTooltip ("The frequency of A4 the notes are reckoned from");

    for (auto* child : std::initializer_list<juce::Component*> { &lowerButton, &referenceLabel, &raiseButton, &muteButton })
        addAndMakeVisible (*child);
    // Gives the analyser and the label the processor's reference before the panel is first opened.
    showReference();
}

// Closing here also closes the tap, stops the timer and updates the mute, so that the processor is
// not left silenced by a panel that is gone.
TunerPanel::~TunerPanel() { setOpen (false); }

void TunerPanel::setOpen (bool shouldBeOpen)
{
    setVisible (shouldBeOpen);
    processor.getChain().getTunerTap().setOpen (shouldBeOpen);
    // Runs on opening and closing alike. The button keeps its toggle state while the panel is
    // closed, so a mute chosen earlier comes back on reopening.
    applyMute();
    if (shouldBeOpen)
    {
        // The processor's reference may have changed while the panel was closed.
        showReference();
        startTimer (refreshMs);
        toFront (false);
    }
    else
    {
        stopTimer();
    }
}

void TunerPanel::applyMute() { processor.setTunerMute (isOpen() && muteButton.getToggleState()); }

void TunerPanel::stepReference (int hz)
{
    processor.setTunerReferenceHz (processor.getTunerReferenceHz() + (float) hz);
    // Reads the value back from the processor instead of reusing the sum, so the label and the
    // analyser follow what the processor actually holds.
    showReference();
    repaint();
}

void TunerPanel::showReference()
{
    const auto reference = processor.getTunerReferenceHz();
    analyser.setReferenceHz (reference);
    // Only the label is rounded; the analyser is given the value as it is. 440.4 shows as 440.
    referenceLabel.setText ("A4 = " + juce::String (juce::roundToInt (reference)) + " Hz", juce::dontSendNotification);
}

void TunerPanel::refresh()
{
    // A restore may have brought another reference.
    if ((double) processor.getTunerReferenceHz() != analyser.getReferenceHz())
        showReference();
    // Comes after the reference check, so that the new reading is reckoned from the current A4.
    analyser.update();
    repaint();
}

float TunerPanel::needlePosition (float cents) noexcept
{
    // Maps -50 to +50 cents onto 0 to 1: 0 gives 0.5, 25 gives 0.75, and 80 is held at 1, so the
    // needle stays on the scale.
    return 0.5f + 0.5f * juce::jlimit (-scaleCents, scaleCents, cents) / scaleCents;
}

juce::Rectangle<float> TunerPanel::scaleArea() const
{
    return getLocalBounds().toFloat().withTrimmedLeft (110.0f).withTrimmedRight (110.0f).withY (104.0f).withHeight (46.0f);
}

void TunerPanel::resized()
{
    const auto bottom = getHeight() - 36;
    lowerButton.setBounds (20, bottom, 28, 24);
    referenceLabel.setBounds (50, bottom, 112, 24);
    raiseButton.setBounds (164, bottom, 28, 24);
    muteButton.setBounds (getWidth() - 20 - 96, bottom, 96, 24);
}

void TunerPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (theme.panelFill);
    g.fillRoundedRectangle (bounds, 10.0f);
    g.setColour (theme.panelOutline);
    g.drawRoundedRectangle (bounds.reduced (1.0f), 10.0f, 2.0f);

    g.setColour (captionGrey);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("TUNER", juce::Rectangle<float> (20.0f, 12.0f, 120.0f, 14.0f), juce::Justification::centredLeft);

    const auto& reading = analyser.getReading();
    const auto live = reading.state == amp_dsp::TunerReading::State::live;
    const auto inTune = reading.hasPitch() && std::abs (reading.note.cents) <= inTuneCents;
    // The order of the tests matters: the missing pitch is settled first, and a reading that is
    // not live stays grey even at 0 cents.
    const auto readingColour = ! reading.hasPitch() ? dimText
                             : ! live               ? dimText.brighter (0.4f)
                             : inTune               ? inTuneGreen
                                                    : juce::Colours::white;

    // The three texts keep to separate columns around this centre: the frequency from -330 to
    // -130, the note from -110 to 110 and the cents from 120 to 210.
    const auto centre = bounds.getCentreX();
    g.setColour (readingColour);
    g.setFont (juce::Font (60.0f, juce::Font::bold));
    g.drawText (reading.hasPitch() ? reading.note.getName() : juce::String ("--"),
                juce::Rectangle<float> (centre - 110.0f, 14.0f, 220.0f, 72.0f), juce::Justification::centred);

    g.setFont (juce::Font (26.0f, juce::Font::bold));
    g.drawText (reading.hasPitch() ? reading.note.getCentsText() : juce::String(),
                juce::Rectangle<float> (centre + 120.0f, 30.0f, 90.0f, 36.0f), juce::Justification::centredLeft);
    g.setColour (captionGrey);
    g.setFont (juce::Font (12.0f));
    g.drawText ("CENTS", juce::Rectangle<float> (centre + 120.0f, 64.0f, 90.0f, 14.0f), juce::Justification::centredLeft);
    g.setColour (reading.hasPitch() ? juce::Colours::white.withAlpha (live ? 0.9f : 0.5f) : dimText);
    g.setFont (juce::Font (20.0f));
    g.drawText (reading.hasPitch() ? frequencyText (reading.frequencyHz) : juce::String ("no pitch"),
                juce::Rectangle<float> (centre - 330.0f, 30.0f, 200.0f, 36.0f), juce::Justification::centredRight);

    // The scale: a tick every 10 cents, the centre taller, labels at the ends and the middle.
    const auto scale = scaleArea();
    g.setColour (utility_colours::scaleTrough);
    g.fillRoundedRectangle (scale, 6.0f);
    for (int cents = -50; cents <= 50; cents += 10)
    {
        const auto x = scale.getX() + scale.getWidth() * needlePosition ((float) cents);
        // This is an inset applied at both ends, so a larger value gives a shorter tick: 38 pixels
        // long at the centre, 10 elsewhere.
        const auto tall = cents == 0 ? 0.0f : 14.0f;
        g.setColour (cents == 0 ? inTuneGreen.withAlpha (0.8f) : captionGrey.withAlpha (0.6f));
        g.drawLine (x, scale.getY() + 4.0f + tall, x, scale.getBottom() - 4.0f - tall, cents == 0 ? 2.0f : 1.0f);
    }
    g.setColour (captionGrey);
    g.setFont (juce::Font (12.0f));
    g.drawText ("-50", juce::Rectangle<float> (scale.getX() - 44.0f, scale.getY(), 38.0f, scale.getHeight()), juce::Justification::centredRight);
    g.drawText ("+50", juce::Rectangle<float> (scale.getRight() + 6.0f, scale.getY(), 38.0f, scale.getHeight()), juce::Justification::centredLeft);

    if (reading.hasPitch())
    {
        const auto x = scale.getX() + scale.getWidth() * needlePosition (reading.note.cents);
        g.setColour (inTune ? inTuneGreen : theme.accent.withAlpha (live ? 1.0f : 0.5f));
        // The needle reaches 6 pixels above and below the trough and is drawn last, so it lies
        // over the ticks.
        g.fillRoundedRectangle (juce::Rectangle<float> (x - 3.0f, scale.getY() - 6.0f, 6.0f, scale.getHeight() + 12.0f), 3.0f);
    }
}
} // namespace amp_ui
