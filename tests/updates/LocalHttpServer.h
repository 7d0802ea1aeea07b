#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace quillmere::test
{
// What the server answers to every request.
struct HttpAnswer
{
    int status = 200;
    juce::String body;
    juce::String extraHeaders; // whole header lines, each ending in "\r\n"

    // Sends nothing at all after reading the request.
    bool silent = false;
    // Sends the headers and this many bytes of the body, then holds the connection until the client
    // goes (-1: the whole body at once).
    int bytesBeforeHold = -1;
    // An endless body, when above 0: this many spaces every trickleIntervalMs until the client goes.
    int trickleBytes = 0;
    int trickleIntervalMs = 0;
    // With a trickle: the headers never end; each trickle is one more header line.
    bool trickleInHeaders = false;
};

// A small HTTP/1.1 server on 127.0.0.1 and a port of its own, on a thread of its own, answering one
// connection at a time with the answer it was given. Plain JUCE sockets, so that the Windows tests
// under Wine use it too.
class LocalHttpServer : private juce::Thread
{
public:
    explicit LocalHttpServer (HttpAnswer answer = {});
    ~LocalHttpServer() override;

    void setAnswer (const HttpAnswer& answer);

    // "http://127.0.0.1:<port>".
    juce::String getBaseAddress() const;
    int getPort() const noexcept { return port; }

    int getRequestCount() const noexcept { return requestCount.load(); }
    // True once the latest request's answer has begun (headers sent, or the server gone silent).
    bool isAnswering() const noexcept { return answering.load(); }
    // The latest request's request line and headers.
    juce::String getLastRequest() const;

    // A port on 127.0.0.1 where nothing listens.
    static int findClosedPort();

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    bool writeAll (juce::StreamingSocket& connection, const juce::String& text);
    // Waits until the client closes its end (or the server stops).
    void holdUntilClientGoes (juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    HttpAnswer currentAnswer;
    juce::String lastRequest;
    std::atomic<int> requestCount { 0 };
    std::atomic<bool> answering { false };
};
} // namespace quillmere::test
