#pragma once

#include "updates/Release.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillmere::updates
{
// Asks the maker's service for the newest release on a thread of its own, one request per check,
// and hands the answer to the waiting callbacks on the message thread.
//
// Use: one checker per process, from getSharedInstance (every processor holds it). On the message
// thread, checkAsync (callback) adds a one-shot callback and starts a check unless one is under way,
// in which case the callback joins it. When the check ends, each waiting callback is called once,
// on the message thread, in the order in which they were added, with (ok, release): ok is false
// when the service could not be reached or gave no usable answer, and release is then empty. A
// callback may call checkAsync again; that starts a new check. A checker destroyed while a check
// runs calls none of its callbacks.
//
// Test seam: the constructor that takes a site address points a checker at another site (a test's
// server on 127.0.0.1, such as tests/updates/LocalHttpServer); a test hands it to a processor
// through the processor's updateChecker member. The product only ever uses the shared instance,
// which asks the site the build was configured with; nothing a user can set reaches the address.
class Checker : public juce::Thread, public juce::AsyncUpdater
{
public:
    using Callback = std::function<void (bool ok, const Release& release)>;

    // The path of the latest-release request on the site.
    static constexpr const char* requestPath = "/wp-json/vrw/v1/latest";
    // The answer's object of this product.
    static constexpr const char* productKey = "quillmere";
    static constexpr int connectionTimeoutMs = 5000;
    // A longer answer is refused, and a request still running at the deadline is given up: a slow
    // or endless answer cannot keep the thread.
    static constexpr int maxBodyBytes = 64 * 1024;
    static constexpr int requestDeadlineMs = 15000;
    // How long the destructor waits for the thread; cancelling the stream ends it long before.
    static constexpr int stopTimeoutMs = 7000;

    // The live checker of this process, or a new one. Safe from any thread.
    static std::shared_ptr<Checker> getSharedInstance();

    // A checker asking the site the build was configured with.
    Checker();
    // A checker asking another site: scheme and host (and port), without a trailing slash.
    explicit Checker (juce::String siteBaseAddress);
    ~Checker() override;

    // Message thread only.
    void checkAsync (Callback callback);

private:
    void run() override;
    void handleAsyncUpdate() override;

    // Reads the answer in chunks, giving up when the thread is asked to stop, at the deadline or past
    // the size cap. Nothing when the request failed.
    std::optional<juce::String> fetchBody();

    const juce::String siteBaseAddress;

    juce::CriticalSection lock; // guards lastOk and lastRelease
    std::vector<Callback> callbacks; // message thread only
    bool lastOk = false;
    Release lastRelease;

    // True from the start of a check until its result has been handed out; message thread only.
    // A callback added while it is set joins that check, otherwise it starts a new one.
    bool busy = false;

    // The stream of the running request, so that the destructor can cancel a blocked read.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Checker)
};
} // namespace quillmere::updates
