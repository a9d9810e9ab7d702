/*
 * Declares the processor for a six-knob amp model: it overrides the shared base's hooks for the
 * editor, the model parameters and the preset catalogue, and keeps one pointer per knob to an
 * atomic float.
 */
#pragma once

#include "ui/AmpPluginProcessorBase.h"

/** Velmora Clean: the clean 6V6 combo model on the shared amp framework. */
class CleanAmpProcessor final : public amp_ui::AmpPluginProcessorBase
{
public:
    CleanAmpProcessor();
    ~CleanAmpProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorEditor* createEditor() override;
    void pushModelParameters() override;
    amp_ui::presets::PresetCatalogue getPresetCatalogue() const override;

private:
    /* Raw pointers that own nothing, null until assigned. */
    std::atomic<float>* volume = nullptr;
    std::atomic<float>* treble = nullptr;
    std::atomic<float>* bass = nullptr;
    std::atomic<float>* reverb = nullptr;
    std::atomic<float>* tremSpeed = nullptr;
    std::atomic<float>* tremIntensity = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CleanAmpProcessor)
};
