#include "updates/Checker.h"

namespace quillmere::updates
{
std::shared_ptr<Checker> Checker::getSharedInstance()
{
    // The processors own the checker; the holder only finds the live one, so the last processor to
    // go destroys it and a later one makes a new one.
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<Checker> checker;
    };
    static Holder holder;

    const juce::SpinLock::ScopedLockType scopedLock (holder.lock);

    if (auto live = holder.checker.lock())
        return live;

    // A control block of its own, so that the weak reference does not keep the checker's memory.
    std::shared_ptr<Checker> created (new Checker());
    holder.checker = created;
    return created;
}

Checker::Checker() : Checker (juce::String (QUILLMERE_WEBSITE_BASE)) {}

Checker::Checker (juce::String siteBase)
    : juce::Thread ("Quillmere update check"), siteBaseAddress (std::move (siteBase))
{
}

Checker::~Checker()
{
    cancelPendingUpdate();
    signalThreadShouldExit();

    {
        // A read blocked on a slow server returns at once; the thread then ends by itself.
        const juce::ScopedLock scopedLock (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (stopTimeoutMs);
    // The thread may have posted its result just before it saw the request to stop.
    cancelPendingUpdate();
}

void Checker::checkAsync (Callback callback)
{
    JUCE_ASSERT_MESSAGE_THREAD

    callbacks.push_back (std::move (callback));

    if (busy)
        return;

    busy = true;

    // The previous check has handed out its result, but its thread may still be returning; a thread
    // object that is still running cannot be started again.
    waitForThreadToExit (stopTimeoutMs);

    if (! startThread (juce::Thread::Priority::low))
    {
        // No thread, no check: the callbacks still get their one (failed) answer.
        {
            const juce::ScopedLock scopedLock (lock);
            lastOk = false;
            lastRelease = {};
        }
        triggerAsyncUpdate();
    }
}

std::optional<juce::String> Checker::fetchBody()
{
    const auto startMs = juce::Time::getMillisecondCounter();
    const auto pastDeadline = [startMs]
    { return juce::Time::getMillisecondCounter() - startMs >= (juce::uint32) requestDeadlineMs; };

    juce::WebInputStream stream (juce::URL (siteBaseAddress + requestPath), false);
    stream.withExtraHeaders ("Accept: application/json")
        .withConnectionTimeout (connectionTimeoutMs)
        .withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock scopedLock (streamLock);
        activeStream = &stream;
    }

    // Declared after the stream, so the destructor never reaches a stream that is gone.
    const juce::ScopeGuard forgetStream { [this]
    {
        const juce::ScopedLock scopedLock (streamLock);
        activeStream = nullptr;
    } };

    // Checked after the stream is published: a destructor that came earlier has set the flag.
    if (threadShouldExit() || ! stream.connect (nullptr) || stream.getStatusCode() != 200)
        return std::nullopt;

    juce::MemoryOutputStream body;
    // Small reads, so that the deadline and a request to stop are seen between them.
    char chunk[512];
    bool complete = false;

    while (! threadShouldExit() && ! pastDeadline() && body.getDataSize() <= (size_t) maxBodyBytes)
    {
        const auto bytesRead = stream.read (chunk, (int) sizeof (chunk));

        if (bytesRead <= 0)
        {
            complete = ! threadShouldExit() && ! stream.isError();
            break;
        }

        body.write (chunk, (size_t) bytesRead);
    }

    if (! complete || body.getDataSize() == 0 || body.getDataSize() > (size_t) maxBodyBytes)
        return std::nullopt;

    return body.toString();
}

void Checker::run()
{
    const auto body = fetchBody();
    // A body that is not JSON (a captive portal's login page) is a failed check, never "no release".
    const auto release = body.has_value() ? parseRelease (*body, productKey) : std::nullopt;

    {
        const juce::ScopedLock scopedLock (lock);
        lastOk = release.has_value();
        lastRelease = release.value_or (Release {});
    }

    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void Checker::handleAsyncUpdate()
{
    bool ok = false;
    Release release;

    {
        const juce::ScopedLock scopedLock (lock);
        ok = lastOk;
        release = lastRelease;
    }

    // Each callback is called once: a callback that asks again waits for the next check.
    auto waiting = std::move (callbacks);
    callbacks.clear();
    busy = false;

    for (auto& callback : waiting)
        if (callback)
            callback (ok, release);
}
} // namespace quillmere::updates
