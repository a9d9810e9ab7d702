/*
 * Turns parameter gestures and whole-setting changes into transactions of a juce::UndoManager, and
 * plays them back on the processor. The end of a gesture becomes a ParameterStep;
 * recordSettingChange takes a snapshot on either side of a change and makes a SettingStep. While
 * the history applies a step or runs a recorded change, `ownChanges` is above zero, which keeps
 * the gestures and restores this causes from counting as new edits. A restore from outside just
 * raises an atomic flag; the steps are cleared by the next query, undo, redo, recorded change or
 * accepted gesture.
 */
#include "ui/UndoHistory.h"
#include "ui/AmpPluginProcessorBase.h"

namespace amp_ui
{
namespace
{
    bool onMessageThread()
    {
        // Asking without creating means a missing manager counts as another thread, and no manager
        // comes into being as a side effect.
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        return manager != nullptr && manager->isThisTheMessageThread();
    }

    // Raises a counter for as long as it lives, on early returns too. Scopes nest: undo holds one
    // while applyParameter or applySnapshot adds a second.
    struct Scope
    {
        explicit Scope (int& counterToRaise) : counter (counterToRaise) { ++counter; }
        ~Scope() { --counter; }
        int& counter;
    };
} // namespace

bool UndoHistory::Snapshot::operator== (const Snapshot& other) const
{
    return presets::sameSetting (setting, other.setting) && pair == other.pair;
}

/** A parameter from one value to another. Its first `perform` finds the value already there. */
class UndoHistory::ParameterStep : public juce::UndoableAction
{
public:
    ParameterStep (UndoHistory& h, int i, float from, float to) : history (h), index (i), before (from), after (to) {}

    bool perform() override { history.applyParameter (index, after); return true; }
    bool undo() override { history.applyParameter (index, before); return true; }
    // The manager is built with a limit of one unit and a minimum of `maximumSteps` transactions,
    // so the number of transactions decides what is dropped, not this size.
    int getSizeInUnits() override { return 1; }

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override
    {
        // Merges two steps of one transaction on the same parameter, keeping the first start and
        // the last end: 0.2 to 0.3 and then 0.3 to 0.5 become 0.2 to 0.5.
        if (auto* step = dynamic_cast<ParameterStep*> (next); step != nullptr && step->index == index)
            return new ParameterStep (history, index, before, step->after);
        return nullptr;
    }

private:
    UndoHistory& history;
    const int index;
    const float before, after;
};

/** The whole setting and the A/B pair, before and after a change already made. */
class UndoHistory::SettingStep : public juce::UndoableAction
{
public:
    SettingStep (UndoHistory& h, Snapshot from, Snapshot to) : history (h), before (std::move (from)), after (std::move (to)) {}

    bool perform() override
    {
        // The manager performs a step when it is added, but by then the change has been made. The
        // first call only clears the flag; later ones, which are redos, load `after`.
        if (! std::exchange (alreadyDone, false))
            history.applySnapshot (after);
        return true;
    }
    bool undo() override { history.applySnapshot (before); return true; }
    int getSizeInUnits() override { return 1; }

private:
    UndoHistory& history;
    const Snapshot before, after;
    bool alreadyDone = true;
};

UndoHistory::UndoHistory (AmpPluginProcessorBase& processorToUse) : processor (processorToUse)
{
    for (auto* parameter : processor.getParameters())
    {
        // Stored in the processor's order, so that the index a listener callback brings also finds
        // the parameter and its start value here.
        parameters.push_back (parameter);
        parameter->addListener (this);
    }
    valueAtGestureStart.assign (parameters.size(), 0.0f);
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void UndoHistory::forgetIfRestoredFromOutside()
{
    // The exchange reads and clears the flag in one step, so a restore arriving just afterwards
    // raises it again for the next call.
    if (restoredFromOutside.exchange (false))
    {
        manager.clearUndoHistory();
        lastGesture = {};
    }
}

bool UndoHistory::canUndo() { forgetIfRestoredFromOutside(); return manager.canUndo(); }
bool UndoHistory::canRedo() { forgetIfRestoredFromOutside(); return manager.canRedo(); }
juce::String UndoHistory::getUndoDescription() { forgetIfRestoredFromOutside(); return manager.getUndoDescription(); }
juce::String UndoHistory::getRedoDescription() { forgetIfRestoredFromOutside(); return manager.getRedoDescription(); }
int UndoHistory::getNumUndoSteps()
{
    forgetIfRestoredFromOutside();
    return manager.getUndoDescriptions().size();
}

bool UndoHistory::undo()
{
    forgetIfRestoredFromOutside();
    const Scope own (ownChanges);
    // Ends any joining, so that a gesture made right after an undo opens a step of its own.
    lastGesture = {};
    return manager.undo();
}

bool UndoHistory::redo()
{
    forgetIfRestoredFromOutside();
    const Scope own (ownChanges);
    lastGesture = {};
    return manager.redo();
}

void UndoHistory::stateWasRestored()
{
    // Off the message thread it cannot be ours (and our counter is not to be read there).
    if (! onMessageThread() || ownChanges == 0)
        restoredFromOutside.store (true);
}

void UndoHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Gestures come from the plug-in's own controls; the undo's own edits are not steps.
    if (ownChanges > 0 || ! onMessageThread() || parameterIndex < 0 || parameterIndex >= (int) parameters.size())
        return;
    forgetIfRestoredFromOutside();

    auto* parameter = parameters[(size_t) parameterIndex];
    if (gestureIsStarting)
    {
        valueAtGestureStart[(size_t) parameterIndex] = parameter->getValue();
        return;
    }

    const auto before = valueAtGestureStart[(size_t) parameterIndex];
    const auto after = parameter->getValue();
    if (before == after)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Both times are ends of gestures: with 400 ms, a turn ending at 1300 joins one that ended at
    // 1000, while one ending at 1400 opens a new step.
    const auto joins = lastGesture.index == parameterIndex && now - lastGesture.endedMs < joinTimeMs;
    if (! joins)
        manager.beginNewTransaction (parameter->getName (64));
    // The manager takes ownership of the step. When joining, no transaction was begun, so it lands
    // in the current one and is merged there.
    manager.perform (new ParameterStep (*this, parameterIndex, before, after));
    lastGesture = { parameterIndex, now };
}

void UndoHistory::applyParameter (int index, float normalisedValue)
{
    auto* parameter = parameters[(size_t) index];
    // Also stops the first perform of a new step, whose value is already in place, from sending
    // the host a second gesture.
    if (parameter->getValue() == normalisedValue)
        return;
    const Scope own (ownChanges);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

UndoHistory::Snapshot UndoHistory::capture()
{
    auto setting = processor.getABCompare().captureLiveSetting();
    // An unchanged setting reuses the last block, so neighbouring steps share memory and compare
    // by pointer.
    if (lastSetting == nullptr || *lastSetting != setting)
        lastSetting = std::make_shared<const juce::MemoryBlock> (std::move (setting));
    return { lastSetting, processor.getABCompare().getPairState() };
}

void UndoHistory::applySnapshot (const Snapshot& snapshot)
{
    const Scope own (ownChanges);
    if (snapshot.setting != nullptr)
        processor.getABCompare().loadSetting (*snapshot.setting);
    // The setting's text holds no A/B pair, so the pair is put back separately.
    processor.getABCompare().setPairState (snapshot.pair);
}

void UndoHistory::recordSettingChange (const juce::String& name, const std::function<void()>& change)
{
    forgetIfRestoredFromOutside();
    auto before = capture();
    {
        const Scope own (ownChanges);
        change();
    }
    auto after = capture();
    lastGesture = {};
    // A refused load or a switch that did nothing ends here and leaves no step.
    if (before == after)
        return;

    manager.beginNewTransaction (name);
    manager.perform (new SettingStep (*this, std::move (before), std::move (after)));
}
} // namespace amp_ui
