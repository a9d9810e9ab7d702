/*
 * Builds the amp editor's controls, binds them to the processor's parameters and keeps what they
 * show in step with the IR loader. The constructor makes and attaches the controls, and the
 * setSize near its end runs the first layout. Controls are placed in one unscaled layout; a single
 * scale factor carries it to the window, and the inverse brings drag positions back. A file from
 * the chooser, a drop or the arrows goes through loadUserFile as an undoable request to the
 * loader, whose state a 50 ms timer polls into the status lines and cabinet boxes.
 */
#include "ui/AmpEditorBase.h"
#include "ui/AmpEditorBackground.h"
#include "ui/AmpParameterIds.h"
#include "ui/ControlTooltips.h"
#include "ui/EditorReadouts.h"
#include "ui/EditorScale.h"
#include "ui/HeaderLayout.h"
#include "ui/IRFolderStepping.h"
#include "ui/IRStatusLine.h"
#include "ui/MiddleEllipsis.h"
#include "ui/UtilityColours.h"
#include "dsp/cabinet/StockCabinetNames.h"

namespace amp_ui
{
namespace
{
    constexpr int editorWidth = editor_scale::baseWidth;
    constexpr int editorHeight = editor_scale::baseHeight;
    // One timer at this interval, 20 times a second, drives the status lines, cabinet boxes, level
    // meters and sag meter.
    constexpr int statusRefreshMs = 50;
    const juce::Rectangle<int> sagMeterArea = header_layout::sagMeterArea;

    // Where a dropped file goes: each slot's column of the cabinet panel.
    const juce::Rectangle<int> slotADropArea { 16, 416, 310, 130 };
    // Starts at x 614 where slot A's area ends at 326; a drop on the blend controls between them
    // belongs to neither slot.
    const juce::Rectangle<int> slotBDropArea { 614, 416, 310, 130 };

    using Slot = amp_dsp::DualIRLoader::Slot;
    // The start of the component IDs of a slot's controls: "ir_a" gives "ir_a:previous",
    // "ir_a:next" and "ir_a:level_match".
    const char* slotKey (Slot slot) { return slot == Slot::A ? "ir_a" : "ir_b"; }
    const char* stockParameterId (Slot slot) { return slot == Slot::A ? ids::irAStock : ids::irBStock; }

    const juce::Colour utilityTextColour { 0xffffffff };
    constexpr float statusLineSqueeze = 0.85f;

    juce::Font captionFont() { return juce::Font (editor_scale::smallestFontHeight, juce::Font::bold); }
    juce::String captionId (const juce::String& controlId) { return controlId + ":caption"; }

    void showCaption (juce::Component& parent, juce::Label& caption, const juce::String& text, juce::Colour colour)
    {
        caption.setText (text, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, colour);
        caption.setFont (captionFont());
        parent.addAndMakeVisible (caption);
    }

    // The order matters: a name's index here is the value of the stock cabinet parameter, and
    // stepSlot counts through the same list.
    juce::StringArray stockCabinetChoices()
    {
        juce::StringArray names;
        for (auto* name : amp_dsp::stockCabinetNames)
            names.add (name);
        return names;
    }

    // The screen the user works on when a host opens the window: the mouse's, else the main one.
    juce::Rectangle<int> userAreaToOpenIn()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());
        if (display == nullptr)
            display = displays.getPrimaryDisplay();
        // With no display at all the area is empty, and openingScale has to cope with that.
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    /** A status line as its label shows it: long file names give up their middle, so that the
        prefix, the reason, what plays and the rate and length stay (the tooltip has the whole
        line). */
    juce::String fittedStatusLine (const IRSlotStatus& status, const juce::Label& label)
    {
        // The width the text may have before squeezing: an inner width of 290 pixels at a smallest
        // scale of 0.85 holds text that measures 341.
        const auto textWidth = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth()
                               / label.getMinimumHorizontalScale();
        return fitInWidth (irStatusPieces (status), label.getFont(), textWidth);
    }

    /** Shows the slider's value with its unit, where the editor has a readout for it, and reads
        what is typed with or without the unit; a text it cannot read leaves the value. */
    void showReadout (juce::Slider& slider, const juce::String& paramId)
    {
        // Call this after the slider's attachment is made: JUCE's attachment installs text
        // functions of its own, which would replace these. A parameter without a readout keeps the
        // attachment's.
        const auto readout = editorReadoutFor (paramId);
        if (! readout)
            return;
        slider.textFromValueFunction = readout->format;
        // The function is stored in the slider it refers to, so the reference lasts as long as it
        // is needed. Unreadable text yields the current value, which makes the edit a change to
        // the same number.
        slider.valueFromTextFunction = [&slider, parse = readout->parse] (const juce::String& typed)
        { return parse (typed).value_or (slider.getValue()); };
        // The box already holds text made by the earlier function; this writes it again with the
        // new one.
        slider.updateText();
    }

    // Holds the processor by reference, so the returned function must not be called after the
    // processor is gone.
    std::function<float()> processorSagReading (const AmpPluginProcessorBase& processor)
    {
        return [&processor] { return processor.getSagDb(); };
    }

    // One WAV file, as the file chooser and the arrows offer; anything else would replace the
    // slot's file with one that cannot play.
    bool isOneWavFile (const juce::StringArray& files)
    {
        // The count is tested first, so files[0] exists when it is read. The extension is compared
        // without regard to case, and the file's contents are not looked at.
        return files.size() == 1 && juce::File (files[0]).hasFileExtension ("wav");
    }
} // namespace

AmpEditorBase::AmpEditorBase (AmpPluginProcessorBase& processorToEdit, const juce::String& titleText,
                              const juce::String& subtitleText, const AmpTheme& themeToUse,
                              const std::vector<AmpKnobSpec>& modelControls)
    : juce::AudioProcessorEditor (processorToEdit),
      processorRef (processorToEdit),
      title (titleText),
      subtitle (subtitleText),
      theme (themeToUse),
      lookAndFeel (theme),
      sagReading (processorSagReading (processorToEdit)),
      fileDialogLauncher (launchAsyncFileDialog),
      inputMeter (processorToEdit.getChain().getInputMeter()),
      outputMeter (processorToEdit.getChain().getOutputMeter())
{
    // Read before anything else, because resized() overwrites the processor's scale while the
    // editor is being opened.
    const auto savedScale = processorRef.getEditorScale();
    using Tree = juce::AudioProcessorValueTreeState;
    auto& tree = processorRef.getValueTree();

    setLookAndFeel (&lookAndFeel);

    oversamplingLabel.setText ("OVERSAMPLING", juce::dontSendNotification);
    oversamplingLabel.setComponentID (captionId ("oversampling"));
    styleSectionLabel (oversamplingLabel);
    addAndMakeVisible (oversamplingLabel);

    // Items go in before the attachment, which selects the parameter's current choice as it is
    // made and would find nothing to select in an empty box. IDs start at 1 because JUCE uses 0
    // for "nothing selected".
    osFactorBox.addItemList ({ "2x", "4x", "8x" }, 1);
    osFactorBox.setComponentID (ids::osFactor);
    addAndMakeVisible (osFactorBox);
    osFactorAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::osFactor, osFactorBox);
    // The empty description makes describeControl use the shared text for this parameter.
    describeControl (osFactorBox, ids::osFactor, {});

    osModeBox.addItemList ({ "IIR (Min-Phase)", "Linear Phase" }, 1);
    osModeBox.setComponentID (ids::osMode);
    addAndMakeVisible (osModeBox);
    osModeAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::osMode, osModeBox);
    describeControl (osModeBox, ids::osMode, {});

    for (const auto& modelControl : modelControls)
        addModelControl (modelControl);

    // The order here is the order on screen, left to right. The level meters sit in the outer
    // sides of the first and last slots, so INPUT and OUTPUT have to stay at the ends.
    const std::pair<const char*, const char*> utilityControls[] = {
        { ids::inputGain, "INPUT" }, { ids::gateThreshold, "GATE" }, { ids::postHpf, "POST HPF" },
        { ids::postLpf, "POST LPF" }, { ids::outputLevel, "OUTPUT" },
    };
    for (const auto& [paramId, caption] : utilityControls)
        addKnobControl (utilityKnobs, paramId, caption, utilityTextColour);
    // addKnobControl gave each slider its parameter ID as component ID, so the ID can be read back
    // here.
    for (auto& knob : utilityKnobs)
        describeControl (knob->slider, knob->slider.getComponentID(), {});

    cabBypassButton.setButtonText ("CAB BYPASS");
    cabBypassButton.setClickingTogglesState (true);
    cabBypassButton.setComponentID (ids::cabBypass);
    addAndMakeVisible (cabBypassButton);
    cabBypassAttachment = std::make_unique<Tree::ButtonAttachment> (tree, ids::cabBypass, cabBypassButton);
    describeControl (cabBypassButton, ids::cabBypass, {});

    phaseInvertButton.setButtonText ("PHASE INV B");
    phaseInvertButton.setClickingTogglesState (true);
    phaseInvertButton.setComponentID (ids::irPhaseInvert);
    addAndMakeVisible (phaseInvertButton);
    phaseInvertAttachment = std::make_unique<Tree::ButtonAttachment> (tree, ids::irPhaseInvert, phaseInvertButton);
    describeControl (phaseInvertButton, ids::irPhaseInvert, {});

    irAStockBox.addItemList (stockCabinetChoices(), 1);
    irAStockBox.setComponentID (ids::irAStock);
    addAndMakeVisible (irAStockBox);
    irAStockAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::irAStock, irAStockBox);
    irAStockBox.onCabinetChosen = [this] (int index) { returnToStock (Slot::A, index); };
    // The box hands over its change as a function to run, which lets chooseCabinet wrap it in an
    // undo step where a user file is being given up.
    irAStockBox.aroundChoice = [this] (const std::function<void()>& choice) { chooseCabinet (Slot::A, choice); };
    describeControl (irAStockBox, ids::irAStock, {});

    irBStockBox.addItemList (stockCabinetChoices(), 1);
    irBStockBox.setComponentID (ids::irBStock);
    addAndMakeVisible (irBStockBox);
    irBStockAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::irBStock, irBStockBox);
    irBStockBox.onCabinetChosen = [this] (int index) { returnToStock (Slot::B, index); };
    irBStockBox.aroundChoice = [this] (const std::function<void()>& choice) { chooseCabinet (Slot::B, choice); };
    describeControl (irBStockBox, ids::irBStock, {});

    loadIrAButton.setButtonText ("Load IR A WAV...");
    loadIrAButton.setComponentID ("ir_a:load");
    loadIrAButton.onClick = [this] { browseForWav (Slot::A); };
    loadIrAButton.setTooltip ("Load a WAV impulse response into slot A (or drop one onto the slot)");
    addAndMakeVisible (loadIrAButton);

    loadIrBButton.setButtonText ("Load IR B WAV...");
    loadIrBButton.setComponentID ("ir_b:load");
    loadIrBButton.onClick = [this] { browseForWav (Slot::B); };
    loadIrBButton.setTooltip ("Load a WAV impulse response into slot B (or drop one onto the slot)");
    addAndMakeVisible (loadIrBButton);

    irAStatusLabel.setComponentID ("ir_a:status");
    styleStatusLabel (irAStatusLabel);
    addAndMakeVisible (irAStatusLabel);
    irBStatusLabel.setComponentID ("ir_b:status");
    styleStatusLabel (irBStatusLabel);
    addAndMakeVisible (irBStatusLabel);

    blendLabel.setText ("IR BLEND (A <-> B)", juce::dontSendNotification);
    blendLabel.setComponentID (captionId (ids::irBlend));
    styleSectionLabel (blendLabel);
    blendLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (blendLabel);

    blendSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Wide enough for "A 70 / B 30" at the value boxes' size.
    blendSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 100, 18);
    AmpLookAndFeel::setEndCaptions (blendSlider, "A", "B");
    blendSlider.setComponentID (ids::irBlend);
    addAndMakeVisible (blendSlider);
    blendAttachment = std::make_unique<Tree::SliderAttachment> (tree, ids::irBlend, blendSlider);
    showReadout (blendSlider, ids::irBlend);
    describeControl (blendSlider, ids::irBlend, {});

    addSlotControls (Slot::A);
    addSlotControls (Slot::B);

    inputMeter.setComponentID ("input_meter");
    inputMeter.setTooltip ("Input level after INPUT, before the gate: RMS bars, peaks above them, a 1.5 s peak "
                           "hold; below, the highest peak; the lamps light above 0 dBFS. A click clears both");
    addAndMakeVisible (inputMeter);
    outputMeter.setComponentID ("output_meter");
    outputMeter.setTooltip ("Output level after OUTPUT: RMS bars, peaks above them, a 1.5 s peak hold; "
                            "below, the highest peak; the lamps light above 0 dBFS. A click clears both");
    addAndMakeVisible (outputMeter);

    addAndMakeVisible (presetBar);

    tunerButton.setComponentID ("tuner:open");
    tunerButton.setClickingTogglesState (true);
    tunerButton.setColour (juce::TextButton::buttonOnColourId, theme.accent);
    tunerButton.setTooltip ("Tuner (open or closed): a chromatic tuner on the input, after INPUT, over the amp panel");
    // The click has already flipped the button, so its toggle state is the state wanted.
    // setTunerOpen sets it again without a notification, so the click does not come round twice.
    tunerButton.onClick = [this] { setTunerOpen (tunerButton.getToggleState()); };
    addAndMakeVisible (tunerButton);
    // Added hidden, and after the model controls so that it lies above them when it opens over
    // their panel.
    addChildComponent (tunerPanel);
    addAndMakeVisible (undoButtons);
    // Needed for keyPressed to receive the undo keys.
    setWantsKeyboardFocus (true);

    // The value boxes were made while their sliders had no parent, from the framework's default
    // colours; this remakes them from the editor's look and feel (transparent outline).
    sendLookAndFeelChange();

    setResizable (true, true);
    setResizeLimits (editor_scale::sizeAt (editor_scale::minimum).getWidth(), editor_scale::sizeAt (editor_scale::minimum).getHeight(),
                     editor_scale::sizeAt (editor_scale::maximum).getWidth(), editor_scale::sizeAt (editor_scale::maximum).getHeight());
    // One scale factor serves both axes, so the window keeps the layout's proportions while it is
    // dragged.
    getConstrainer()->setFixedAspectRatio ((double) editorWidth / (double) editorHeight);

    // Has to follow the creation of the controls: setSize runs resized(), which places them, works
    // out the content scale and stores it in the processor.
    const auto openingSize = editor_scale::sizeAt (editor_scale::openingScale (savedScale, userAreaToOpenIn()));
    setSize (openingSize.getWidth(), openingSize.getHeight());
    // A size a small screen forced is not the user's choice: the saved one stays for a larger screen.
    processorRef.setEditorScale (savedScale);
    // Gives the first timer tick a real starting point; measured from zero, its elapsed time would
    // be cut to the full second that timerCallback allows.
    lastRefreshMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (statusRefreshMs);
}

AmpEditorBase::~AmpEditorBase()
{
    // Stops the ticks before the labels and meters they use are destroyed. The look and feel is a
    // member and dies before the component base class, so the base must let go of it first.
    stopTimer();
    setLookAndFeel (nullptr);
}

// An empty function brings back the processor's own reading, so sagReading can be called in
// paint() without a test. The repaint shows the new source without waiting for the timer.
void AmpEditorBase::setSagReading (std::function<float()> newSagReading)
{
    sagReading = newSagReading != nullptr ? std::move (newSagReading) : processorSagReading (processorRef);
    repaint (sagMeterArea.transformedBy (contentTransform()));
}

// Sets button and panel together, so they agree whether the call comes from a click or from other
// code.
void AmpEditorBase::setTunerOpen (bool shouldBeOpen)
{
    tunerButton.setToggleState (shouldBeOpen, juce::dontSendNotification);
    tunerPanel.setOpen (shouldBeOpen);
}

// An empty launcher restores the standard dialog, so browseForWav can call the member without a
// test.
void AmpEditorBase::setFileDialogLauncher (FileDialogLauncher newLauncher)
{
    fileDialogLauncher = newLauncher != nullptr ? std::move (newLauncher) : FileDialogLauncher (launchAsyncFileDialog);
}

// Makes one control of the kind the spec asks for; a spec marked both toggle and choice becomes a
// toggle. Each control is held by pointer, because its attachment and the parent's child list
// refer to its address, which must not move when the vector grows.
void AmpEditorBase::addModelControl (const AmpKnobSpec& modelControl)
{
    using Tree = juce::AudioProcessorValueTreeState;
    auto& tree = processorRef.getValueTree();

    if (modelControl.isToggle)
    {
        auto toggle = std::make_unique<ToggleControl>();
        toggle->button.setButtonText (modelControl.label);
        toggle->button.setClickingTogglesState (true);
        toggle->button.setComponentID (modelControl.paramId);
        addAndMakeVisible (toggle->button);
        toggle->attachment = std::make_unique<Tree::ButtonAttachment> (tree, modelControl.paramId, toggle->button);
        describeControl (toggle->button, modelControl.paramId, modelControl.description);
        modelToggles.push_back (std::move (toggle));
    }
    else if (modelControl.isChoice)
    {
        auto choice = std::make_unique<ChoiceControl>();
        choice->caption.setComponentID (captionId (modelControl.paramId));
        showCaption (*this, choice->caption, modelControl.label, theme.knobText);
        // The names come from the parameter itself, so item and choice indices agree. A parameter
        // of another type leaves the box empty.
        if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (modelControl.paramId)))
            choice->box.addItemList (parameter->choices, 1);
        choice->box.setComponentID (modelControl.paramId);
        addAndMakeVisible (choice->box);
        choice->attachment = std::make_unique<Tree::ComboBoxAttachment> (tree, modelControl.paramId, choice->box);
        describeControl (choice->box, modelControl.paramId, modelControl.description);
        modelChoices.push_back (std::move (choice));
    }
    else
    {
        addKnobControl (modelKnobs, modelControl.paramId, modelControl.label, theme.knobText);
        // The knob just added is the last in the list.
        describeControl (modelKnobs.back()->slider, modelControl.paramId, modelControl.description);
    }
}

// Builds slider, caption and attachment in that order and then adjusts what the attachment set up.
// Used for the model's knobs and the utility row, which differ in their list and text colour.
void AmpEditorBase::addKnobControl (KnobControls& knobs, const juce::String& paramId, const juce::String& caption,
                                    juce::Colour textColour)
{
    auto knob = std::make_unique<KnobControl>();

    knob->slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 68, 18);
    knob->slider.setColour (juce::Slider::textBoxTextColourId, textColour);
    knob->slider.setComponentID (paramId);
    addAndMakeVisible (knob->slider);

    knob->caption.setComponentID (captionId (paramId));
    showCaption (*this, knob->caption, caption, textColour);

    // Gives the slider the parameter's range and current value; the readout and the double-click
    // value below depend on coming after it.
    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.getValueTree(), paramId, knob->slider);
    showReadout (knob->slider, paramId);
    // The default is stored as 0 to 1 while the slider works in real units: on a linear range of 0
    // to 10 a default of 0.5 becomes 5.
    if (auto* parameter = processorRef.getValueTree().getParameter (paramId))
        knob->slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    knobs.push_back (std::move (knob));
}

void AmpEditorBase::styleSectionLabel (juce::Label& label)
{
    label.setColour (juce::Label::textColourId, utility_colours::captionGrey);
    label.setFont (juce::Font (editor_scale::smallestFontHeight, juce::Font::bold));
}

void AmpEditorBase::styleStatusLabel (juce::Label& label)
{
    label.setColour (juce::Label::textColourId, utility_colours::statusText);
    label.setFont (juce::Font (editor_scale::smallestFontHeight, juce::Font::plain));
    // Squeezed a little at most; a long name is shortened in its middle instead.
    label.setMinimumHorizontalScale (statusLineSqueeze);
}

// Builds the tooltip from the parameter and a description, taking the shared description when none
// is given. An ID the tree does not know leaves the control without a tooltip.
void AmpEditorBase::describeControl (juce::SettableTooltipClient& control, const juce::String& paramId,
                                     const juce::String& whatItDoes)
{
    if (auto* parameter = processorRef.getValueTree().getParameter (paramId))
        control.setTooltip (parameterTooltip (*parameter, whatItDoes.isNotEmpty() ? whatItDoes
                                                                                  : frameworkControlDescription (paramId)));
}

// Sets up the arrows and the level match button of one slot. The callbacks hold the slot by value,
// so the same code serves A and B.
void AmpEditorBase::addSlotControls (Slot slot)
{
    auto& controls = slotControls (slot);
    const juce::String key (slotKey (slot));
    const juce::String name (slot == Slot::A ? "A" : "B");

    controls.previous.setComponentID (key + ":previous");
    controls.previous.setTooltip ("Previous IR " + name + ": the WAV file before this one in its folder, "
                                  "or the previous built-in cabinet");
    controls.previous.onClick = [this, slot] { stepSlot (slot, -1); };
    addAndMakeVisible (controls.previous);

    controls.next.setComponentID (key + ":next");
    controls.next.setTooltip ("Next IR " + name + ": the WAV file after this one in its folder, "
                              "or the next built-in cabinet");
    controls.next.onClick = [this, slot] { stepSlot (slot, 1); };
    addAndMakeVisible (controls.next);

    controls.levelMatch.setComponentID (key + ":level_match");
    controls.levelMatch.setClickingTogglesState (true);
    // Level match has no parameter attachment: the loader holds the setting. It is read here for
    // the first display and again by refreshStatusLine on each tick, so a change made elsewhere
    // reaches the button.
    controls.levelMatch.setToggleState (processorRef.getIRLoader().getLevelMatch (slot), juce::dontSendNotification);
    controls.levelMatch.setTooltip ("Level match " + name + " (on or off): plays a user IR at the loudness of the "
                                    "built-in cabinets; the status line shows the gain applied");
    controls.levelMatch.onClick = [this, slot, name]
    {
        // The click has flipped the button before this runs, so the change passes the new state on
        // to the loader inside an undo step.
        processorRef.getUndoHistory().recordSettingChange ("Level match " + name, [this, slot]
        { processorRef.getIRLoader().setLevelMatch (slot, slotControls (slot).levelMatch.getToggleState()); });
    };
    addAndMakeVisible (controls.levelMatch);
}

// Leads from layout units to editor pixels: at a scale of 1.5 the layout point (100, 40) lands on
// (150, 60). slotUnder uses the inverse.
juce::AffineTransform AmpEditorBase::contentTransform() const
{
    return contentScale == 1.0f ? juce::AffineTransform() : juce::AffineTransform::scale (contentScale);
}

void AmpEditorBase::applyContentScale()
{
    const auto transform = contentTransform();
    // The resize corner belongs at the window's real corner and the tooltip window gets its scale
    // through the look and feel, so both are left out. Children that already have the transform
    // are skipped, which spares them a needless update.
    for (auto* child : getChildren())
        if (child != resizableCorner.get() && child != &tooltipWindow && child->getTransform() != transform)
            child->setTransform (transform);
}

// JUCE calls this when a child is added or removed, so a control added between two resizes gets
// the current scale as well.
void AmpEditorBase::childrenChanged() { applyContentScale(); }

bool AmpEditorBase::keyPressed (const juce::KeyPress& key)
{
    // The undo history sees the key first; a key it does not use goes on to the base class.
    return UndoButtons::handleKey (key, processorRef.getUndoHistory()) || juce::AudioProcessorEditor::keyPressed (key);
}

void AmpEditorBase::paint (juce::Graphics& g)
{
    g.fillAll (theme.background);
    // From here on the numbers are layout units, the ones paintEditorBackground and the drop areas
    // are written in.
    g.addTransform (contentTransform());
    // The sag is read at the moment of painting, so the meter is as recent as its last repaint.
    paintEditorBackground (g, editorWidth, theme, title, subtitle, sagReading());

    if (dropTarget)
    {
        g.setColour (theme.accent);
        // Drawn 1 unit inside the area, so the 2 unit stroke stays within it.
        g.drawRoundedRectangle ((*dropTarget == Slot::A ? slotADropArea : slotBDropArea).toFloat().reduced (1.0f), 8.0f, 2.0f);
    }
}

void AmpEditorBase::resized()
{
    // Everything is laid out at 100 %; one transform draws it at the editor's size.
    const auto width = editorWidth;
    // Lies 30 left of the true middle, and the offsets below allow for it: the blend slider runs
    // from centre - 110 for 280, which puts its own middle at centre + 30, that is width / 2.
    const auto centre = (width - 60) / 2;

    oversamplingLabel.setBounds (header_layout::captionUnder (650, 270));
    osFactorBox.setBounds (header_layout::centredOnLine (650, 90, 26));
    osModeBox.setBounds (header_layout::centredOnLine (748, 172, 26));
    presetBar.setBounds (header_layout::centredOnLine (252, 238, 24));
    // On the caption line, right of the oversampling caption's text.
    undoButtons.setBounds (header_layout::captionUnder (752, 96).withHeight (20));
    tunerButton.setBounds (header_layout::captionUnder (858, 62).withHeight (20));
    // Covers the same rectangle as the amp panel drawn by paintEditorBackground; change the two
    // together.
    tunerPanel.setBounds (16, 76, width - 32, 198);

    layoutModelRow (width);
    layoutUtilityRow (width);

    irAStockBox.setBounds (30, 446, 190, 26);
    loadIrAButton.setBounds (30, 478, 190, 26);
    // Wider than the columns above, up to the centre column's buttons, so that the lines have
    // room at a legible size.
    irAStatusLabel.setBounds (30, 508, 300, 20);
    blendLabel.setBounds (centre - 110, 444, 280, 16);
    blendSlider.setBounds (centre - 110, 460, 280, 38);
    cabBypassButton.setBounds (centre - 100, 502, 122, 26);
    phaseInvertButton.setBounds (centre + 38, 502, 122, 26);
    irBStockBox.setBounds (width - 220, 446, 190, 26);
    loadIrBButton.setBounds (width - 220, 478, 190, 26);
    irBStatusLabel.setBounds (width - 330, 508, 300, 20);
    irBStatusLabel.setJustificationType (juce::Justification::centredRight);
    layoutSlotControls();

    // The real window size enters only here, after the layout. contentScale must be set before
    // applyContentScale, which builds its transform from it.
    contentScale = editor_scale::fitting (getWidth(), getHeight());
    lookAndFeel.setTooltipScale (contentScale);
    applyContentScale();
    // Kept in the processor so that the next editor opens at this size.
    processorRef.setEditorScale (contentScale);
}

void AmpEditorBase::layoutSlotControls()
{
    // Beside each slot's box and button, towards the centre column.
    slotAControls.levelMatch.setBounds (226, 446, 96, 26);
    slotAControls.previous.setBounds (226, 478, 46, 26);
    slotAControls.next.setBounds (276, 478, 46, 26);
    slotBControls.levelMatch.setBounds (618, 446, 96, 26);
    slotBControls.previous.setBounds (618, 478, 46, 26);
    slotBControls.next.setBounds (668, 478, 46, 26);

    // In the empty outer sides of the INPUT and OUTPUT knob slots, clear of knob, caption text
    // and value box, the utility panel's height.
    inputMeter.setBounds (30, 294, 50, 106);
    outputMeter.setBounds (856, 294, 50, 106);
}
// Gives each model control a slot of equal width, whatever its kind. For example, 856 wide with 8
// controls gives (856 - 56) / 8 = 100 each; the remainder of the division stays empty at the
// right.
void AmpEditorBase::layoutModelRow (int width)
{
    const auto count = (int) (modelChoices.size() + modelKnobs.size() + modelToggles.size());
    // At least 1, so a model without controls does not divide by zero.
    const auto slotWidth = (width - 56) / juce::jmax (1, count);
    int slot = 0;

    // Choices first, then knobs, then toggles, whatever order the model listed them in.
    for (auto& choice : modelChoices)
    {
        const auto captionWidth = juce::jmax (0, slotWidth - 16);
        // The box stops growing at 126 and is centred under its caption: a slot of 200 has a
        // caption of 184, a box of 126 and an inset of 29.
        const auto boxWidth = juce::jmin (captionWidth, 126);
        const auto inset = (captionWidth - boxWidth) / 2;
        choice->caption.setBounds (36 + slot * slotWidth, 100, captionWidth, 24);
        choice->box.setBounds (36 + inset + slot * slotWidth, 173, boxWidth, 30);
        ++slot;
    }

    for (auto& knob : modelKnobs)
    {
        const auto knobWidth = juce::jmax (0, slotWidth - 12);
        knob->caption.setBounds (34 + slot * slotWidth, 98, knobWidth, 22);
        knob->slider.setBounds (34 + slot * slotWidth, 120, knobWidth, 134);
        ++slot;
    }

    for (auto& toggle : modelToggles)
    {
        const auto available = juce::jmax (0, slotWidth - 16);
        // Centred like the choice boxes but capped at 116. In a slot of 100 the button takes all
        // 84 available and the inset is 0.
        const auto buttonWidth = juce::jmin (available, 116);
        const auto inset = (available - buttonWidth) / 2;
        toggle->button.setBounds (36 + inset + slot * slotWidth, 159, buttonWidth, 34);
        ++slot;
    }
}

void AmpEditorBase::layoutUtilityRow (int width)
{
    // The margins match layoutModelRow's knobs, so both rows start at x 34 and leave 12 between
    // neighbours.
    const auto slotWidth = (width - 56) / juce::jmax (1, (int) utilityKnobs.size());
    const auto knobWidth = juce::jmax (0, slotWidth - 12);

    for (size_t i = 0; i < utilityKnobs.size(); ++i)
    {
        const auto x = 34 + (int) i * slotWidth;
        utilityKnobs[i]->caption.setBounds (x, 296, knobWidth, 18);
        utilityKnobs[i]->slider.setBounds (x, 314, knobWidth, 80);
    }
}

// Polls the loader instead of waiting for a message from it, so a change there shows within about
// one interval.
void AmpEditorBase::timerCallback()
{
    refreshStatusLine (Slot::A, irAStatusLabel);
    refreshStatusLine (Slot::B, irBStatusLabel);
    refreshStockBox (Slot::A);
    refreshStockBox (Slot::B);

    const auto now = juce::Time::getMillisecondCounterHiRes();
    // The time really passed, as ticks can come late: 50 ms gives 0.05. After a long stall the
    // meters move on by 1 second at most.
    const auto elapsedSeconds = juce::jlimit (0.0, 1.0, (now - lastRefreshMs) / 1000.0);
    lastRefreshMs = now;
    inputMeter.refresh (elapsedSeconds);
    outputMeter.refresh (elapsedSeconds);

    // Only the meter's area is marked, turned into editor pixels first; the rest of the background
    // is not repainted on each tick.
    repaint (sagMeterArea.transformedBy (contentTransform()));
}

// Gathers one slot's state from the loader, turns it into a line and updates the label and the
// level match button. It runs on every tick, so its costly part is behind the comparison with the
// last line.
void AmpEditorBase::refreshStatusLine (Slot slot, juce::Label& label)
{
    auto& loader = processorRef.getIRLoader();
    auto& controls = slotControls (slot);

    IRSlotStatus status;
    status.prefix = slot == Slot::A ? "IR A: " : "IR B: ";
    status.filePath = loader.getFilePath (slot);
    status.displayName = loader.getDisplayName (slot);
    status.sampleRate = loader.getIRSampleRate (slot);
    status.lengthMs = loader.getIRLengthMs (slot);
    status.loading = loader.isLoading (slot);
    // A load that has not finished counts as waiting for audio as long as the loader is not
    // prepared.
    status.waitingForAudio = status.loading && ! loader.isPrepared();
    status.levelMatch = loader.getLevelMatch (slot);
    status.levelMatchGainDb = loader.getLevelMatchGainDb (slot);
    status.sourceNote = loader.getSourceNote (slot);

    // A missing file is reported until the slot is asked for something else.
    if (controls.missingFileName.isNotEmpty() && controls.loaderNameWhenMissing != status.filePath + status.displayName)
        controls.missingFileName.clear();
    // Copied after the check above, so a message that has just expired is already gone from this
    // line.
    status.missingFileName = controls.missingFileName;

    // Fitting measures text: only when the line changes.
    if (const auto line = irStatusLine (status); line != controls.statusLine)
    {
        // The whole line is kept for the comparison, not the shortened one; two lines that shorten
        // to the same text still update the tooltip.
        controls.statusLine = line;
        label.setText (fittedStatusLine (status, label), juce::dontSendNotification);
        label.setTooltip (status.filePath.isNotEmpty() ? line + "\n" + status.filePath : line);
    }

    // Set without a notification, since this only mirrors the loader and must not record an undo
    // step.
    controls.levelMatch.setToggleState (status.levelMatch, juce::dontSendNotification);
}

// Makes the cabinet box show what the slot plays: a file name while a user file is loaded, else
// the cabinet the parameter holds. It changes the display alone and does not write to the
// parameter.
void AmpEditorBase::refreshStockBox (Slot slot)
{
    auto& box = stockBox (slot);
    const auto path = processorRef.getIRLoader().getFilePath (slot);
    if (path.isNotEmpty())
    {
        // No cabinet ticked: what plays is the file.
        if (box.getSelectedId() != 0 || path != slotControls (slot).fileInStockBox)
        {
            // Reached when the path is new or a cabinet is still ticked. Setting a text that is
            // not in the list leaves the selected ID at 0, so later ticks skip the measuring until
            // something changes.
            const juce::File file (path);
            LinePieces shown { { "User: " } };
            appendFileName (shown, file.getFileName());
            box.setText (fitInWidth (shown, getLookAndFeel().getComboBoxFont (box), (float) box.getWidth() - 40.0f),
                         juce::dontSendNotification);
            slotControls (slot).fileInStockBox = path;
        }
        return;
    }
    // Forgotten here, so that loading the same file again later counts as new.
    slotControls (slot).fileInStockBox.clear();

    // An ID of 0 means the box still shows a file's name after the slot went back to a cabinet.
    // With any other ID the attachment keeps the box right by itself.
    if (box.getSelectedId() == 0)
        if (auto* stock = processorRef.getValueTree().getParameter (stockParameterId (slot)))
            box.setSelectedItemIndex (juce::roundToInt (stock->convertFrom0to1 (stock->getValue())), juce::dontSendNotification);
}

void AmpEditorBase::chooseCabinet (Slot slot, const std::function<void()>& choice)
{
    // From a user file back to a cabinet is one step, which must bring the file back when
    // undone; a cabinet for a cabinet is the parameter's own gesture.
    if (processorRef.getIRLoader().getFilePath (slot).isEmpty())
        return choice();
    // The choice runs as part of the recorded change, so the step covers the parameter and the
    // loss of the file together.
    processorRef.getUndoHistory().recordSettingChange ("Cabinet " + juce::String (slot == Slot::A ? "A" : "B"), choice);
}

void AmpEditorBase::returnToStock (Slot slot, int stockIndex)
{
    // Another cabinet than the parameter's has changed the parameter, and so the slot; the one
    // the parameter already holds changes nothing there, so the slot is asked for it here.
    auto& loader = processorRef.getIRLoader();
    // A path still set at this point means the slot has not left its file.
    if (loader.getFilePath (slot).isNotEmpty())
        loader.requestStockIR (slot, stockIndex);
    // Updates the box at once instead of on the next tick.
    refreshStockBox (slot);
}

// The shared way in for the file chooser, a drop and the arrows. An existing file is requested
// from the loader as an undo step; a missing one changes only the status line and leaves no step.
void AmpEditorBase::loadUserFile (Slot slot, const juce::File& file)
{
    auto& loader = processorRef.getIRLoader();
    auto& controls = slotControls (slot);

    if (file.existsAsFile())
    {
        // Clears an earlier message here, because requesting the file that already plays would not
        // change the name refreshStatusLine compares.
        controls.missingFileName.clear();
        // The function refers to this call's own variables, so it can be used only until this call
        // returns.
        processorRef.getUndoHistory().recordSettingChange ("Load IR " + juce::String (slot == Slot::A ? "A" : "B") + " "
                                                               + file.getFileName(),
                                                           [&] { loader.requestFileIR (slot, file); });
        return;
    }

    // What the slot plays now goes on playing; the status line says the file was not there.
    controls.missingFileName = file.getFileName();
    // A snapshot of what the slot holds now. refreshStatusLine drops the message once path and
    // name differ from it.
    controls.loaderNameWhenMissing = loader.getFilePath (slot) + loader.getDisplayName (slot);
}

// With a user file in the slot the arrows walk through its folder, otherwise through the built-in
// cabinets. `direction` is -1 or 1.
void AmpEditorBase::stepSlot (Slot slot, int direction)
{
    const auto path = processorRef.getIRLoader().getFilePath (slot);
    if (path.isNotEmpty())
    {
        // An empty result means there is no file to go to, and the slot stays as it is.
        if (const auto file = stepThroughFolder (juce::File (path), direction); file != juce::File())
            loadUserFile (slot, file);
        return;
    }

    auto* stock = processorRef.getValueTree().getParameter (stockParameterId (slot));
    if (stock == nullptr)
        return;

    const auto count = (int) amp_dsp::stockCabinetNames.size();
    const auto current = juce::roundToInt (stock->convertFrom0to1 (stock->getValue()));
    // Wraps at both ends. In C++ the remainder of a negative number is negative, so count is
    // added: with 5 cabinets, back from 0 gives -1, then 4; forward from 4 gives 0. The list must
    // not be empty.
    const auto stepped = ((current + direction) % count + count) % count;
    // The gesture brackets the change so that the host sees one complete edit, as with a choice
    // made by hand. The box follows through its attachment.
    stock->beginChangeGesture();
    stock->setValueNotifyingHost (stock->convertTo0to1 ((float) stepped));
    stock->endChangeGesture();
}

// JUCE sends the drag callbacks below only for a drag accepted here, so a folder or several files
// light up no slot.
bool AmpEditorBase::isInterestedInFileDrag (const juce::StringArray& files) { return isOneWavFile (files); }

std::optional<AmpEditorBase::Slot> AmpEditorBase::slotUnder (int x, int y) const
{
    // Drag positions come in editor pixels and the areas are in layout units. At a scale of 1.5
    // the point (150, 660) becomes (100, 440), which is in slot A.
    const auto point = juce::Point<float> ((float) x, (float) y).transformedBy (contentTransform().inverted()).toInt();
    if (slotADropArea.contains (point))
        return Slot::A;
    if (slotBDropArea.contains (point))
        return Slot::B;
    // Neither slot: no outline is shown, and a drop here does nothing.
    return std::nullopt;
}

void AmpEditorBase::showDropTarget (std::optional<Slot> slot)
{
    // Moves arrive in quick succession; the editor is repainted only when the slot under the mouse
    // changes.
    if (slot != dropTarget)
    {
        dropTarget = slot;
        repaint();
    }
}

void AmpEditorBase::fileDragEnter (const juce::StringArray&, int x, int y) { showDropTarget (slotUnder (x, y)); }
void AmpEditorBase::fileDragMove (const juce::StringArray&, int x, int y) { showDropTarget (slotUnder (x, y)); }
void AmpEditorBase::fileDragExit (const juce::StringArray&) { showDropTarget (std::nullopt); }

void AmpEditorBase::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Comes before the tests, so the outline goes away even when the drop is refused or misses
    // both slots.
    showDropTarget (std::nullopt);
    if (! isOneWavFile (files))
        return;

    if (const auto slot = slotUnder (x, y))
        loadUserFile (*slot, juce::File (files[0]));
}

// Opens the chooser and returns at once; the file arrives later in the callback, when the editor
// or this request may be out of date.
void AmpEditorBase::browseForWav (Slot slot)
{
    const FileDialogRequest request { "Select Cabinet Impulse Response (WAV)", "*.wav;*.WAV",
                                      juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                      processorRef.getLastIRFolder() };

    // Made while the previous chooser still exists, so the two have different addresses and the
    // callback can tell them apart.
    auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFolder, request.filePatterns, true, false, nullptr);
    // The member keeps the chooser alive while its dialog is open. Replacing it destroys the one
    // from an earlier browse.
    fileChooser = std::move (chooser);

    // Only the dialog of the latest browse, closing while its editor is alive, may load a file.
    fileDialogLauncher (*fileChooser, request,
                        [editor = juce::Component::SafePointer<AmpEditorBase> (this), slot,
                         launched = fileChooser.get()] (const juce::File& result)
                        {
                            // The editor is tested first, as the other tests read its members.
                            // `launched` is only compared, never followed, since its chooser may
                            // be gone. An empty file means the dialog was cancelled.
                            if (editor == nullptr || editor->fileChooser.get() != launched || result == juce::File())
                                return;
                            if (result.isDirectory())
                                return;
                            // Remembered before loading, so the next dialog opens in this folder
                            // even if the file turns out to be missing.
                            editor->processorRef.setLastIRFolder (result.getParentDirectory());
                            editor->loadUserFile (slot, result);
                        });
}
} // namespace amp_ui
