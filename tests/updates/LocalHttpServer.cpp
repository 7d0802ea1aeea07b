/*
 * Answers HTTP requests on the loopback address from one background thread. The constructor binds
 * a port and starts the thread; run() then takes one connection at a time and serve() reads its
 * request up to the blank line, counts it and plays out the configured answer. The answer and the
 * last request pass between threads under the lock, while the request count and the answering flag
 * are atomics. Waits for a client are cut into short polls so that the destructor can end the
 * thread.
 */
#include "tests/updates/LocalHttpServer.h"

#if ! JUCE_WINDOWS
 #include <csignal>
#endif

namespace quillmere::test
{
namespace
{
constexpr int pollMs = 20;

juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer (HttpAnswer answer)
    : juce::Thread ("Local HTTP server"), currentAnswer (std::move (answer))
{
   #if ! JUCE_WINDOWS
    // A client that goes mid-answer must not end the test program through a write to its socket.
    std::signal (SIGPIPE, SIG_IGN);
   #endif

    // Port 0 lets the system pick a free port, read back below before the thread starts and before
    // a test can ask for the address.
    const auto listening = listener.createListener (0, "127.0.0.1");
    jassert (listening);
    juce::ignoreUnused (listening);
    port = listener.getBoundPort();
    startThread();
}

LocalHttpServer::~LocalHttpServer()
{
    signalThreadShouldExit();
    // The thread must have ended before the listener closes, because run() still polls it.
    stopThread (10000);
    listener.close();
}

void LocalHttpServer::setAnswer (const HttpAnswer& answer)
{
    const juce::ScopedLock scopedLock (lock);
    currentAnswer = answer;
}

juce::String LocalHttpServer::getBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

juce::String LocalHttpServer::getLastRequest() const
{
    const juce::ScopedLock scopedLock (lock);
    return lastRequest;
}

int LocalHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const auto free = probe.getBoundPort();
    probe.close();
    return free;
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, pollMs) != 1)
            continue;

        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve (*connection);
    }
}

bool LocalHttpServer::writeAll (juce::StreamingSocket& connection, const juce::String& text)
{
    // The length is counted in UTF-8 bytes, not characters, and a partial write counts as failure.
    const auto bytes = text.toStdString();
    return connection.write (bytes.data(), (int) bytes.size()) == (int) bytes.size();
}

void LocalHttpServer::holdUntilClientGoes (juce::StreamingSocket& connection)
{
    char scratch[256];

    while (! threadShouldExit())
    {
        const auto ready = connection.waitUntilReady (true, pollMs);

        // A socket that is ready but reads 0 bytes has been closed by the client; bytes that do
        // arrive are thrown away.
        if (ready < 0 || (ready == 1 && connection.read (scratch, (int) sizeof (scratch), false) <= 0))
            return;
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream request;
    char buffer[1024];

    // The headers may come in several pieces, so reading goes on until the blank line is in the
    // collected text.
    while (! threadShouldExit() && ! request.toString().contains ("\r\n\r\n"))
    {
        const auto ready = connection.waitUntilReady (true, pollMs);

        if (ready < 0)
            return;

        if (ready == 1)
        {
            const auto bytesRead = connection.read (buffer, (int) sizeof (buffer), false);

            if (bytesRead <= 0)
                return;

            request.write (buffer, (size_t) bytesRead);
        }
    }

    HttpAnswer answer;
    {
        // Working on a copy means that setAnswer() during a connection changes only later answers.
        const juce::ScopedLock scopedLock (lock);
        answer = currentAnswer;
        lastRequest = request.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false);
    }
    answering = false;
    ++requestCount;

    if (answer.silent)
    {
        answering = true;
        holdUntilClientGoes (connection);
        return;
    }

    const auto endless = answer.trickleBytes > 0;
    const auto body = answer.body.toStdString();
    juce::String head = "HTTP/1.1 " + juce::String (answer.status) + " " + reasonPhrase (answer.status) + "\r\n"
                        + "Content-Type: application/json\r\nConnection: close\r\n" + answer.extraHeaders;

    // Without a length the client can't tell where the body ends, so it keeps reading as long as
    // the trickle lasts.
    if (! endless)
        head << "Content-Length: " << (int) body.size() << "\r\n";

    if (! (endless && answer.trickleInHeaders))
        head << "\r\n";

    const auto sent = writeAll (connection, head);
    answering = true;

    if (! sent)
        return;

    if (endless)
    {
        const auto spaces = juce::String::repeatedString (" ", answer.trickleBytes);
        const auto piece = answer.trickleInHeaders ? "X-Padding: " + spaces + "\r\n" : spaces;

        while (! threadShouldExit() && writeAll (connection, piece))
            wait (answer.trickleIntervalMs);

        return;
    }

    // A body of 101 bytes with bytesBeforeHold 50 announces 101, sends 50 and leaves the client
    // waiting for the other 51.
    const auto firstPart = answer.bytesBeforeHold < 0 ? body.size()
                                                       : juce::jmin (body.size(), (size_t) answer.bytesBeforeHold);

    if (firstPart > 0 && connection.write (body.data(), (int) firstPart) != (int) firstPart)
        return;

    if (answer.bytesBeforeHold >= 0)
        holdUntilClientGoes (connection);
}
} // namespace quillmere::test
