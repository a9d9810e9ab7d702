#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The build has modal loops off, so MessageManager::runDispatchLoopUntil does not exist; the
// framework's own per-message dispatcher (JUCE 7, Linux and Windows) is what it would call.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace editor_test
{
/** Delivers queued messages (async updates, clicks, timer ticks) on this, the message thread,
    until `done` holds or `timeoutMs` has passed. Returns whether `done` held. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
} // namespace editor_test
