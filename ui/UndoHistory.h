#pragma once

#include "ui/presets/ABCompare.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace amp_ui
{
class AmpPluginProcessorBase;

/** The user's edits, to undo and redo: a control's gesture on a parameter is one step (a knob
    drag from press to release; wheel turns on one knob in quick succession join into one), and
    so is any change the editor makes through `recordSettingChange` (a preset load, an A/B
    switch or copy, an IR load, a level-match switch), kept as the whole setting before and
    after. Undoing a parameter step sets the parameter as a gesture, so that the host sees and
    smooths it as any edit; undoing a setting step restores the setting as a preset loads.
    Host automation, which makes no gestures, and state restores are not recorded; a restore
    from outside (a host's recall, another program's preset load) forgets the history, since
    undoing past it would mix two projects. At most `maximumSteps` steps are kept. Message
    thread, but for the restore's notice, which may come from any thread. */
class UndoHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int maximumSteps = 100;

    explicit UndoHistory (AmpPluginProcessorBase& processor);
    ~UndoHistory() override;

    bool canUndo();
    bool canRedo();
    bool undo();
    bool redo();
    juce::String getUndoDescription();
    juce::String getRedoDescription();
    /** The steps that can be undone. */
    int getNumUndoSteps();

    /** Runs `change` and records what it did to the setting (and the A/B pair) as one step
        named `name`; nothing is recorded when the setting is the same afterwards. */
    void recordSettingChange (const juce::String& name, const std::function<void()>& change);

    /** Gestures on one parameter that start within this time of the last one's end join it. */
    void setJoinTimeMs (double milliseconds) noexcept { joinTimeMs = milliseconds; }

    /** The processor's restore calls this: a restore that is not the history's own (or a
        recorded change's) forgets every step. Any thread. */
    void stateWasRestored();

    /** Tells listeners (the editor's buttons) when the steps change. */
    juce::ChangeBroadcaster& getBroadcaster() noexcept { return manager; }

    struct Snapshot
    {
        std::shared_ptr<const juce::MemoryBlock> setting;
        presets::ABCompare::PairState pair;

        bool operator== (const Snapshot& other) const;
    };

private:
    class ParameterStep;
    class SettingStep;

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    void applyParameter (int index, float normalisedValue);
    void applySnapshot (const Snapshot& snapshot);
    Snapshot capture();
    void forgetIfRestoredFromOutside();

    AmpPluginProcessorBase& processor;
    juce::UndoManager manager { 1, maximumSteps };
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::vector<float> valueAtGestureStart;
    double joinTimeMs = 400.0;

    struct LastGesture
    {
        int index = -1;
        double endedMs = 0.0;
    } lastGesture;

    int ownChanges = 0; // inside our own applying or a recorded change: restores are ours
    std::atomic<bool> restoredFromOutside { false };
    std::shared_ptr<const juce::MemoryBlock> lastSetting; // shared by neighbouring steps
};
} // namespace amp_ui
