#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own step of its message loop (what runDispatchLoopUntil runs), which this build
// leaves out with modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quillmere::test
{
// Runs the message loop on the calling thread, the message thread, until done() holds or the
// time runs out. True when done() held.
inline bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMs)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace quillmere::test
