#pragma once

#include "ui/AmpKnob.h"
#include "ui/AmpKnobSpecs.h"
#include "ui/AmpLookAndFeel.h"
#include "ui/AmpPluginProcessorBase.h"
#include "ui/AmpTheme.h"
#include "ui/CabinetChoiceBox.h"
#include "ui/FileDialogLauncher.h"
#include "ui/presets/PresetBar.h"
#include "ui/LevelMeterComponent.h"
#include "ui/TunerPanel.h"
#include "ui/UndoButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace amp_ui
{
/** The plug-in window every amp model shares: laid out at 940 x 560, the model's own
    controls in the amplifier panel, then input, gate, oversampling, post filters, output and
    the cabinet section, each attached to its parameter. A model describes it with a title, a
    subtitle, a theme and its list of controls.

    The user and the host resize it from 75 % to 200 % at a fixed aspect ratio. Every child
    keeps its bounds in 940 x 560 coordinates and is drawn through one scale transform, so a
    control is added with `addAndMakeVisible` and `setBounds` at 100 % coordinates, and its
    rectangle in the editor is `getBoundsInParent`. The host's display scale comes on top,
    through the framework's `setScaleFactor`.

    Controls carry component IDs so that they can be found from outside: an attached control
    has its parameter's ID, its caption "<id>:caption"; the oversampling caption is
    "oversampling:caption", the load buttons "ir_a:load" and "ir_b:load", the status lines
    "ir_a:status" and "ir_b:status", the folder arrows "ir_a:previous" and "ir_a:next" (and B),
    the level-match switches "ir_a:level_match" and "ir_b:level_match", the meters
    "input_meter" and "output_meter", the tuner's button "tuner:open", the undo buttons "undo" and "redo".

    While a user file plays in a slot, the slot's stock box shows "User: name.wav" with no
    cabinet ticked; choosing any cabinet there, the one shown before included, plays it. */
class AmpEditorBase : public juce::AudioProcessorEditor,
                      public juce::FileDragAndDropTarget,
                      private juce::Timer
{
public:
    AmpEditorBase (AmpPluginProcessorBase& processorToEdit, const juce::String& title, const juce::String& subtitle,
                   const AmpTheme& theme, const std::vector<AmpKnobSpec>& modelControls);
    ~AmpEditorBase() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childrenChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The scale the content is drawn at: the largest that fits the editor's size. */
    float getContentScale() const noexcept { return contentScale; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The slot a file dragged over the editor would go to, outlined while it hovers. */
    std::optional<amp_dsp::DualIRLoader::Slot> getDropTarget() const noexcept { return dropTarget; }

    const juce::String& getHeaderTitle() const noexcept { return title; }
    const juce::String& getHeaderSubtitle() const noexcept { return subtitle; }

    /** Where the sag meter takes its reading; the processor's by default. Tests and the
        snapshot tool put in a fixed value. */
    void setSagReading (std::function<float()> newSagReading);

    /** How the IR file dialog is shown; the system's asynchronous dialog by default. */
    void setFileDialogLauncher (FileDialogLauncher newLauncher);

    /** Opens the tuner over the amplifier panel, or closes it; the header's "TUNER" button
        ("tuner:open") does the same. */
    void setTunerOpen (bool shouldBeOpen);
    TunerPanel& getTunerPanel() noexcept { return tunerPanel; }

private:
    using Slot = amp_dsp::DualIRLoader::Slot;

    struct KnobControl
    {
        AmpKnob slider;
        juce::Label caption;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct ToggleControl
    {
        juce::TextButton button;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    struct ChoiceControl
    {
        juce::ComboBox box;
        juce::Label caption;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    };

    using KnobControls = std::vector<std::unique_ptr<KnobControl>>;

    struct SlotControls
    {
        juce::TextButton previous { "<" };
        juce::TextButton next { ">" };
        juce::TextButton levelMatch { "LEVEL MATCH" };
        juce::String missingFileName;   // a file asked for that was not there
        juce::String loaderNameWhenMissing;
        juce::String statusLine;        // the whole line the status label was last fitted from
        juce::String fileInStockBox;    // the file the stock box last showed
    };

    void timerCallback() override;
    void browseForWav (Slot slot);
    void loadUserFile (Slot slot, const juce::File& file);
    void stepSlot (Slot slot, int direction);
    void refreshStatusLine (Slot slot, juce::Label& label);
    void refreshStockBox (Slot slot);
    void chooseCabinet (Slot slot, const std::function<void()>& choice);
    void returnToStock (Slot slot, int stockIndex);
    void addSlotControls (Slot slot);
    void describeControl (juce::SettableTooltipClient& control, const juce::String& paramId,
                          const juce::String& whatItDoes);
    std::optional<Slot> slotUnder (int x, int y) const;
    void showDropTarget (std::optional<Slot> slot);
    void applyContentScale();
    juce::AffineTransform contentTransform() const;
    SlotControls& slotControls (Slot slot) { return slot == Slot::A ? slotAControls : slotBControls; }
    CabinetChoiceBox& stockBox (Slot slot) { return slot == Slot::A ? irAStockBox : irBStockBox; }

    void addModelControl (const AmpKnobSpec& modelControl);
    void addKnobControl (KnobControls& knobs, const juce::String& paramId, const juce::String& caption,
                         juce::Colour textColour);
    void styleSectionLabel (juce::Label& label);
    void styleStatusLabel (juce::Label& label);
    void layoutModelRow (int width);
    void layoutUtilityRow (int width);
    void layoutSlotControls();

    AmpPluginProcessorBase& processorRef;
    juce::String title;
    juce::String subtitle;
    AmpTheme theme;
    AmpLookAndFeel lookAndFeel;

    juce::Label oversamplingLabel;
    juce::ComboBox osFactorBox;
    juce::ComboBox osModeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> osFactorAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> osModeAttachment;

    KnobControls modelKnobs;
    std::vector<std::unique_ptr<ToggleControl>> modelToggles;
    std::vector<std::unique_ptr<ChoiceControl>> modelChoices;
    KnobControls utilityKnobs;

    CabinetChoiceBox irAStockBox;
    CabinetChoiceBox irBStockBox;
    juce::TextButton loadIrAButton;
    juce::TextButton loadIrBButton;
    juce::Label irAStatusLabel;
    juce::Label irBStatusLabel;
    juce::Label blendLabel;
    AmpKnob blendSlider;
    juce::TextButton cabBypassButton;
    juce::TextButton phaseInvertButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> irAStockAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> irBStockAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> blendAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> cabBypassAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> phaseInvertAttachment;

    std::unique_ptr<juce::FileChooser> fileChooser;

    // Before the tooltip window, which adds itself as a child, and so reads the scale, when made.
    float contentScale = 1.0f;
    double lastRefreshMs = 0.0;
    std::optional<Slot> dropTarget;

    PresetBar presetBar { processorRef };
    SlotControls slotAControls;
    SlotControls slotBControls;
    juce::TooltipWindow tooltipWindow { this };

    std::function<float()> sagReading;
    FileDialogLauncher fileDialogLauncher;
    LevelMeterComponent inputMeter;
    LevelMeterComponent outputMeter;
    TunerPanel tunerPanel { processorRef, theme };
    juce::TextButton tunerButton { "TUNER" };
    UndoButtons undoButtons { processorRef.getUndoHistory() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpEditorBase)
};
} // namespace amp_ui
