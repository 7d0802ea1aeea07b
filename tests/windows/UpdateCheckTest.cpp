// Checks the update checker on Windows, where the framework asks through WinINet: against a server
// on 127.0.0.1, a good answer arrives whole and two failed ones arrive as failures.
// A plain program (mingw has no GoogleTest); exits non-zero on a failure.
#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/MessagePump.h"
#include "updates/Checker.h"

#include <iostream>

namespace
{
int failures = 0;

// Counts a failure and carries on, so one run reports every failing case; main turns the count
// into the exit code.
void expect (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

// Runs one request against a fresh server. The server is declared before the checker and is
// therefore destroyed after it.
void check (const char* name, const quillmere::test::HttpAnswer& answer, bool expectedOk, const juce::String& expectedVersion)
{
    quillmere::test::LocalHttpServer server (answer);
    quillmere::updates::Checker checker (server.getBaseAddress());
    int calls = 0;
    bool ok = false;
    quillmere::updates::Release release;

    checker.checkAsync ([&] (bool answerOk, const quillmere::updates::Release& answerRelease)
    {
        ++calls;
        ok = answerOk;
        release = answerRelease;
    });

    // Waits for the callback or gives up. The check on calls matters for the failure cases: ok
    // starts as false and release as empty, so without it a callback that never came would look
    // like the expected failure.
    const auto answered = quillmere::test::runMessagesUntil ([&] { return calls > 0; }, 30000);
    const juce::String prefix = juce::String (name) + ": ";
    expect (answered && calls == 1, prefix + "one answer");
    expect (ok == expectedOk, prefix + "ok is " + (ok ? "true" : "false"));
    expect (release.version == expectedVersion, prefix + "version \"" + release.version + "\"");
    // One request per check: a retry after a failed answer would show up here.
    expect (server.getRequestCount() == 1, prefix + juce::String (server.getRequestCount()) + " requests");
    expect (server.getLastRequest().startsWith ("GET /wp-json/vrw/v1/latest HTTP/1.1\r\n")
                && server.getLastRequest().containsIgnoreCase ("\r\nAccept: application/json"),
            prefix + "request \"" + server.getLastRequest() + "\"");
}

quillmere::test::HttpAnswer answer (int status, const juce::String& body)
{
    quillmere::test::HttpAnswer result;
    result.status = status;
    result.body = body;
    return result;
}
} // namespace

int main()
{
    // Sets up the message loop that the checks run, and must outlive them.
    juce::ScopedJuceInitialiser_GUI juce;

    check ("newer release", answer (200, R"({"quillmere": {"version": "1.2.0", "page": "https://velmarrow.example/r"}})"),
           true, "1.2.0");
    // The body holds a valid release, so the empty version expected here shows that the status
    // alone makes the answer a failure.
    check ("not found", answer (404, R"({"quillmere": {"version": "1.2.0"}})"), false, "");
    // The opposite case: the status is 200, but the body isn't the expected JSON.
    check ("login page", answer (200, "<!DOCTYPE html><html><body>Sign in</body></html>"), false, "");

    std::cout << (failures == 0 ? "update check: all checks passed" : "update check: failures") << std::endl;
    return failures == 0 ? 0 : 1;
}
