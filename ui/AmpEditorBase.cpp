#include "ui/AmpEditorBase.h"
#include "ui/AmpEditorBackground.h"
#include "ui/AmpParameterIds.h"
#include "ui/IRSourceStatus.h"
#include "dsp/cabinet/StockCabinetNames.h"

namespace amp_ui
{
namespace
{
    constexpr int editorWidth = 940;
    constexpr int editorHeight = 560;
    constexpr int statusRefreshMs = 50;
    const juce::Rectangle<int> sagMeterArea { 500, 20, 140, 26 };

    const juce::Colour utilityTextColour { 0xffffffff };

    juce::Font captionFont() { return juce::Font (11.5f, juce::Font::bold); }
    juce::String captionId (const juce::String& controlId) { return controlId + ":caption"; }

    void showCaption (juce::Component& parent, juce::Label& caption, const juce::String& text, juce::Colour colour)
    {
        caption.setText (text, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, colour);
        caption.setFont (captionFont());
        parent.addAndMakeVisible (caption);
    }

    juce::StringArray stockCabinetChoices()
    {
        juce::StringArray names;
        for (auto* name : amp_dsp::stockCabinetNames)
            names.add (name);
        return names;
    }

    std::function<float()> processorSagReading (const AmpPluginProcessorBase& processor)
    {
        return [&processor] { return processor.getSagDb(); };
    }

    juce::String statusLine (const juce::String& prefix, const juce::String& name, int sampleRate)
    {
        return prefix + name + " (" + juce::String (sampleRate) + " Hz)";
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
      fileDialogLauncher (launchAsyncFileDialog)
{
    using Tree = juce::AudioProcessorValueTreeState;
    auto& tree = processorRef.getValueTree();

    setLookAndFeel (&lookAndFeel);

    oversamplingLabel.setText ("OVERSAMPLING", juce::dontSendNotification);
    oversamplingLabel.setComponentID (captionId ("oversampling"));
    styleSectionLabel (oversamplingLabel);
    addAndMakeVisible (oversamplingLabel);

    osFactorBox.addItemList ({ "2x", "4x", "8x" }, 1);
    osFactorBox.setComponentID (ids::osFactor);
    addAndMakeVisible (osFactorBox);
    osFactorAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::osFactor, osFactorBox);

    osModeBox.addItemList ({ "IIR (Min-Phase)", "Linear Phase" }, 1);
    osModeBox.setComponentID (ids::osMode);
    addAndMakeVisible (osModeBox);
    osModeAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::osMode, osModeBox);

    for (const auto& modelControl : modelControls)
        addModelControl (modelControl);

    const std::pair<const char*, const char*> utilityControls[] = {
        { ids::inputGain, "INPUT" }, { ids::gateThreshold, "GATE" }, { ids::postHpf, "POST HPF" },
        { ids::postLpf, "POST LPF" }, { ids::outputLevel, "OUTPUT" },
    };
    for (const auto& [paramId, caption] : utilityControls)
        addKnobControl (utilityKnobs, paramId, caption, utilityTextColour);

    cabBypassButton.setButtonText ("CAB BYPASS");
    cabBypassButton.setClickingTogglesState (true);
    cabBypassButton.setComponentID (ids::cabBypass);
    addAndMakeVisible (cabBypassButton);
    cabBypassAttachment = std::make_unique<Tree::ButtonAttachment> (tree, ids::cabBypass, cabBypassButton);

    phaseInvertButton.setButtonText ("PHASE INV B");
    phaseInvertButton.setClickingTogglesState (true);
    phaseInvertButton.setComponentID (ids::irPhaseInvert);
    addAndMakeVisible (phaseInvertButton);
    phaseInvertAttachment = std::make_unique<Tree::ButtonAttachment> (tree, ids::irPhaseInvert, phaseInvertButton);

    irAStockBox.addItemList (stockCabinetChoices(), 1);
    irAStockBox.setComponentID (ids::irAStock);
    addAndMakeVisible (irAStockBox);
    irAStockAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::irAStock, irAStockBox);

    irBStockBox.addItemList (stockCabinetChoices(), 1);
    irBStockBox.setComponentID (ids::irBStock);
    addAndMakeVisible (irBStockBox);
    irBStockAttachment = std::make_unique<Tree::ComboBoxAttachment> (tree, ids::irBStock, irBStockBox);

    loadIrAButton.setButtonText ("Load IR A WAV...");
    loadIrAButton.setComponentID ("ir_a:load");
    loadIrAButton.onClick = [this] { browseForWav (amp_dsp::DualIRLoader::Slot::A); };
    addAndMakeVisible (loadIrAButton);

    loadIrBButton.setButtonText ("Load IR B WAV...");
    loadIrBButton.setComponentID ("ir_b:load");
    loadIrBButton.onClick = [this] { browseForWav (amp_dsp::DualIRLoader::Slot::B); };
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
    blendSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 18);
    blendSlider.setComponentID (ids::irBlend);
    addAndMakeVisible (blendSlider);
    blendAttachment = std::make_unique<Tree::SliderAttachment> (tree, ids::irBlend, blendSlider);

    // The value boxes were made while their sliders had no parent, from the framework's default
    // colours; this remakes them from the editor's look and feel (transparent outline).
    sendLookAndFeelChange();

    setSize (editorWidth, editorHeight);
    startTimer (statusRefreshMs);
}

AmpEditorBase::~AmpEditorBase()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void AmpEditorBase::setSagReading (std::function<float()> newSagReading)
{
    sagReading = newSagReading != nullptr ? std::move (newSagReading) : processorSagReading (processorRef);
    repaint (sagMeterArea);
}

void AmpEditorBase::setFileDialogLauncher (FileDialogLauncher newLauncher)
{
    fileDialogLauncher = newLauncher != nullptr ? std::move (newLauncher) : FileDialogLauncher (launchAsyncFileDialog);
}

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
        modelToggles.push_back (std::move (toggle));
    }
    else if (modelControl.isChoice)
    {
        auto choice = std::make_unique<ChoiceControl>();
        choice->caption.setComponentID (captionId (modelControl.paramId));
        showCaption (*this, choice->caption, modelControl.label, theme.knobText);
        if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (modelControl.paramId)))
            choice->box.addItemList (parameter->choices, 1);
        choice->box.setComponentID (modelControl.paramId);
        addAndMakeVisible (choice->box);
        choice->attachment = std::make_unique<Tree::ComboBoxAttachment> (tree, modelControl.paramId, choice->box);
        modelChoices.push_back (std::move (choice));
    }
    else
    {
        addKnobControl (modelKnobs, modelControl.paramId, modelControl.label, theme.knobText);
    }
}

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

    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.getValueTree(), paramId, knob->slider);
    knobs.push_back (std::move (knob));
}

void AmpEditorBase::styleSectionLabel (juce::Label& label)
{
    label.setColour (juce::Label::textColourId, juce::Colour (0xff9aa5b1));
    label.setFont (juce::Font (10.5f, juce::Font::bold));
}

void AmpEditorBase::styleStatusLabel (juce::Label& label)
{
    label.setColour (juce::Label::textColourId, juce::Colour (0xff95a3b3));
    label.setFont (juce::Font (11.0f, juce::Font::plain));
}

void AmpEditorBase::paint (juce::Graphics& g)
{
    paintEditorBackground (g, getWidth(), theme, title, subtitle, sagReading());
}

void AmpEditorBase::resized()
{
    const auto width = getWidth();
    const auto centre = (width - 60) / 2;

    oversamplingLabel.setBounds (650, 8, 270, 14);
    osFactorBox.setBounds (650, 24, 90, 26);
    osModeBox.setBounds (748, 24, 172, 26);

    layoutModelRow (width);
    layoutUtilityRow (width);

    irAStockBox.setBounds (30, 446, 190, 26);
    loadIrAButton.setBounds (30, 478, 190, 26);
    irAStatusLabel.setBounds (30, 508, 230, 20);
    blendLabel.setBounds (centre - 110, 444, 280, 16);
    blendSlider.setBounds (centre - 110, 460, 280, 38);
    cabBypassButton.setBounds (centre - 100, 502, 122, 26);
    phaseInvertButton.setBounds (centre + 38, 502, 122, 26);
    irBStockBox.setBounds (width - 220, 446, 190, 26);
    loadIrBButton.setBounds (width - 220, 478, 190, 26);
    irBStatusLabel.setBounds (width - 260, 508, 230, 20);
    irBStatusLabel.setJustificationType (juce::Justification::centredRight);
}

void AmpEditorBase::layoutModelRow (int width)
{
    const auto count = (int) (modelChoices.size() + modelKnobs.size() + modelToggles.size());
    const auto slotWidth = (width - 56) / juce::jmax (1, count);
    int slot = 0;

    // Choices first, then knobs, then toggles, whatever order the model listed them in.
    for (auto& choice : modelChoices)
    {
        const auto captionWidth = juce::jmax (0, slotWidth - 16);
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
        const auto buttonWidth = juce::jmin (available, 116);
        const auto inset = (available - buttonWidth) / 2;
        toggle->button.setBounds (36 + inset + slot * slotWidth, 159, buttonWidth, 34);
        ++slot;
    }
}

void AmpEditorBase::layoutUtilityRow (int width)
{
    const auto slotWidth = (width - 56) / juce::jmax (1, (int) utilityKnobs.size());
    const auto knobWidth = juce::jmax (0, slotWidth - 12);

    for (size_t i = 0; i < utilityKnobs.size(); ++i)
    {
        const auto x = 34 + (int) i * slotWidth;
        utilityKnobs[i]->caption.setBounds (x, 296, knobWidth, 18);
        utilityKnobs[i]->slider.setBounds (x, 314, knobWidth, 80);
    }
}

void AmpEditorBase::timerCallback()
{
    auto& loader = processorRef.getIRLoader();
    using Slot = amp_dsp::DualIRLoader::Slot;

    const auto rateA = loader.getIRSampleRate (Slot::A);
    const auto rateB = loader.getIRSampleRate (Slot::B);
    // A restored project says when a slot plays its saved copy or has lost its file.
    const auto lineFor = [&loader] (const juce::String& prefix, Slot slot, int rate)
    {
        const auto name = loader.getDisplayName (slot);
        const auto restored = restoredSourceStatus (prefix, loader.getSourceNote (slot), name);
        return restored.isNotEmpty() ? restored : statusLine (prefix, name, rate);
    };
    irAStatusLabel.setText (lineFor ("IR A: ", Slot::A, rateA), juce::dontSendNotification);
    irBStatusLabel.setText (lineFor ("IR B: ", Slot::B, rateB), juce::dontSendNotification);

    repaint (sagMeterArea);
}

void AmpEditorBase::browseForWav (amp_dsp::DualIRLoader::Slot slot)
{
    const FileDialogRequest request { "Select Cabinet Impulse Response (WAV)", "*.wav;*.WAV",
                                      juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };

    auto chooser = std::make_unique<juce::FileChooser> (request.title, juce::File(), request.filePatterns, true, false, nullptr);
    fileChooser = std::move (chooser);

    // Only the dialog of the latest browse, closing while its editor is alive, may load a file.
    fileDialogLauncher (*fileChooser, request,
                        [editor = juce::Component::SafePointer<AmpEditorBase> (this), slot,
                         launched = fileChooser.get()] (const juce::File& result)
                        {
                            if (editor == nullptr || editor->fileChooser.get() != launched)
                                return;
                            if (result.existsAsFile())
                                editor->processorRef.getIRLoader().requestFileIR (slot, result);
                        });
}
} // namespace amp_ui
