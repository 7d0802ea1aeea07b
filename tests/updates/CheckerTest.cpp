#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/MessagePump.h"
#include "updates/Checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <thread>

using quillmere::test::HttpAnswer;
using quillmere::test::LocalHttpServer;
using quillmere::test::runMessagesUntil;
using quillmere::updates::Checker;
using quillmere::updates::Release;

namespace
{
// Long enough for the slowest answer (the 15-second deadline) under a sanitizer.
constexpr int answerTimeoutMs = 40000;
// The destructor's limit is 7000 ms; a cancelled request must end far sooner.
constexpr double threadEndLimitMs = 2500.0;

struct Answered
{
    int calls = 0;
    bool ok = false;
    Release release;
    bool onMessageThread = false;

    Checker::Callback callback()
    {
        return [this] (bool answerOk, const Release& answerRelease)
        {
            ++calls;
            ok = answerOk;
            release = answerRelease;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        };
    }
};

const Release newer { "1.2.0", "https://velmarrow.example/releases/1.2.0", "https://velmarrow.example/download/Quillmere-1.2.0.dmg",
                      "https://velmarrow.example/download/Quillmere-1.2.0.exe" };

juce::String releaseJson (const Release& r)
{
    return R"({"quillmere": {"version": ")" + r.version + R"(", "page": ")" + r.page + R"(", "mac": ")" + r.mac
           + R"(", "windows": ")" + r.windows + R"("}})";
}

HttpAnswer json (const juce::String& body, int status = 200)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

// A valid answer padded with spaces inside its object to exactly `size` bytes.
juce::String paddedTo (size_t size)
{
    const juce::String start = R"({"quillmere": {"version": "1.2.0"}, "padding": ")";
    const juce::String end = "\"}";
    return start + juce::String::repeatedString (" ", (int) size - start.length() - end.length()) + end;
}

juce::String nestedAnswer (int depth)
{
    // The outer object is the first level.
    return R"({"quillmere": {"version": "1.2.0"}, "deep": )" + juce::String::repeatedString ("[", depth - 1)
           + juce::String::repeatedString ("]", depth - 1) + "}";
}

enum class Site
{
    server,     // the test's server answers
    redirected, // a first server redirects to the answering one on another port
    none        // nothing listens
};

struct AnswerRow
{
    const char* name;
    Site site;
    HttpAnswer answer;
    bool expectedOk;
    Release expectedRelease;
};

void PrintTo (const AnswerRow& row, std::ostream* out) { *out << row.name; }

std::vector<AnswerRow> answerRows()
{
    HttpAnswer html = json ("<!DOCTYPE html><html><head><title>Sign in</title></head><body><form action=\"/login\">"
                            "</form></body></html>");
    html.extraHeaders = "Content-Type: text/html\r\n";

    HttpAnswer silent;
    silent.silent = true;

    // Faster than any stall limit of the framework, so only the deadline ends it.
    HttpAnswer trickle;
    trickle.trickleBytes = 64;
    trickle.trickleIntervalMs = 100;

    // The same inside the headers: the request never gets past opening the stream.
    auto headerTrickle = trickle;
    headerTrickle.trickleInHeaders = true;

    return {
        { "Newer", Site::server, json (releaseJson (newer)), true, newer },
        { "Equal", Site::server, json (R"({"quillmere": {"version": "1.0.8", "page": "https://velmarrow.example/r"}})"), true,
          { "1.0.8", "https://velmarrow.example/r", {}, {} } },
        { "Older", Site::server, json (R"({"quillmere": {"version": "1.0.7"}})"), true, { "1.0.7", {}, {}, {} } },
        { "Skipped", Site::server, json (R"({"quillmere": {"version": "1.1"}})"), true, { "1.1", {}, {}, {} } },
        { "Sanitised", Site::server,
          json (R"({"quillmere": {"version": " 1.2.0 ", "page": "HTTPS://velmarrow.example/r", "mac": "http://velmarrow.example/m",
                  "windows": "https://velmarrow.example/a b.exe"}})"),
          true, { "1.2.0", "HTTPS://velmarrow.example/r", {}, {} } },
        { "PreRelease", Site::server, json (R"({"quillmere": {"version": "1.2.0-beta", "page": "https://velmarrow.example/r"}})"), true,
          { {}, "https://velmarrow.example/r", {}, {} } },
        { "NoProductObject", Site::server, json (R"({"vrw": {"version": "1.2.0"}})"), true, {} },
        { "MalformedJson", Site::server, json (R"({"quillmere": {"version": "1.2.0", )"), false, {} },
        { "HtmlPage", Site::server, html, false, {} },
        { "EmptyBody", Site::server, json (""), false, {} },
        { "NotFoundWithJson", Site::server, json (releaseJson (newer), 404), false, {} },
        { "AtTheCap", Site::server, json (paddedTo ((size_t) Checker::maxBodyBytes)), true, { "1.2.0", {}, {}, {} } },
        { "OverTheCap", Site::server, json (paddedTo ((size_t) Checker::maxBodyBytes + 1)), false, {} },
        { "Nested32", Site::server, json (nestedAnswer (32)), true, { "1.2.0", {}, {}, {} } },
        { "Nested33", Site::server, json (nestedAnswer (33)), false, {} },
        { "Redirected", Site::redirected, json (releaseJson (newer)), true, newer },
        { "SilentServer", Site::server, silent, false, {} },
        { "TricklePastTheDeadline", Site::server, trickle, false, {} },
        { "HeadersTricklePastTheDeadline", Site::server, headerTrickle, false, {} },
        { "NoServer", Site::none, {}, false, {} },
    };
}

std::string rowName (const testing::TestParamInfo<AnswerRow>& info) { return info.param.name; }

// The site of one row: the answering server, and in front of it the redirecting one.
struct TestSite
{
    explicit TestSite (const AnswerRow& row, const HttpAnswer& answer)
    {
        if (row.site == Site::none)
        {
            baseAddress = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort());
            return;
        }

        answering = std::make_unique<LocalHttpServer> (answer);
        baseAddress = answering->getBaseAddress();

        if (row.site == Site::redirected)
        {
            HttpAnswer redirect;
            redirect.status = 302;
            redirect.extraHeaders = "Location: " + baseAddress + Checker::requestPath + "\r\n";
            front = std::make_unique<LocalHttpServer> (redirect);
            baseAddress = front->getBaseAddress();
        }
    }

    std::unique_ptr<LocalHttpServer> answering, front;
    juce::String baseAddress;
};

class UpdateCheckerAnswers : public testing::TestWithParam<AnswerRow>
{
};

class UpdateCheckerDestroyedMidRequest : public testing::TestWithParam<AnswerRow>
{
};
} // namespace

TEST_P (UpdateCheckerAnswers, OneRequestAndTheAnswerOnTheMessageThread)
{
    const auto& row = GetParam();
    TestSite site (row, row.answer);
    Checker checker (site.baseAddress);
    Answered answered;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    checker.checkAsync (answered.callback());
    ASSERT_TRUE (runMessagesUntil ([&] { return answered.calls > 0; }, answerTimeoutMs));
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_EQ (answered.calls, 1);
    EXPECT_TRUE (answered.onMessageThread);
    EXPECT_EQ (answered.ok, row.expectedOk);
    EXPECT_EQ (answered.release.version, row.expectedRelease.version);
    EXPECT_EQ (answered.release.page, row.expectedRelease.page);
    EXPECT_EQ (answered.release.mac, row.expectedRelease.mac);
    EXPECT_EQ (answered.release.windows, row.expectedRelease.windows);

    if (site.answering != nullptr)
    {
        EXPECT_EQ (site.answering->getRequestCount(), 1);
        const auto request = site.answering->getLastRequest();
        EXPECT_TRUE (request.startsWith ("GET /wp-json/vrw/v1/latest HTTP/1.1\r\n")) << request;
        EXPECT_TRUE (request.containsIgnoreCase ("\r\nAccept: application/json")) << request;
    }

    if (site.front != nullptr)
    {
        EXPECT_EQ (site.front->getRequestCount(), 1);
    }

    if (juce::String (row.name) == "TricklePastTheDeadline")
    {
        // The deadline ends it, not the framework: a read returns at least every trickle interval.
        EXPECT_GE (elapsedMs, Checker::requestDeadlineMs - 100.0);
        EXPECT_LT (elapsedMs, Checker::requestDeadlineMs + 3000.0);
    }

    // Headers that never end fail the check no later than the deadline would.
    if (juce::String (row.name) == "HeadersTricklePastTheDeadline")
    {
        EXPECT_LT (elapsedMs, Checker::requestDeadlineMs + 3000.0);
    }

    // A check that has ended leaves no thread behind.
    EXPECT_TRUE (checker.waitForThreadToExit (5000));
    std::cout << "[ answer    ] " << row.name << ": answered after " << juce::roundToInt (elapsedMs) << " ms" << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Rows, UpdateCheckerAnswers, testing::ValuesIn (answerRows()), rowName);

// The server starts its answer (half of the body, or nothing for a silent server, or an endless
// trickle) and then holds the connection: the checker is destroyed while its thread waits in the
// request. The thread ends well within the destructor's 7000 ms, and no callback is called.
TEST_P (UpdateCheckerDestroyedMidRequest, TheThreadEndsAtOnceAndNoCallbackIsCalled)
{
    const auto& row = GetParam();
    auto holding = row.answer;

    if (! holding.silent && holding.trickleBytes == 0)
        holding.bytesBeforeHold = (int) holding.body.getNumBytesAsUTF8() / 2;

    // An empty body is whole as soon as the headers are out, so the check could end before the
    // checker is destroyed: such a server holds its answer back entirely instead.
    if (holding.body.isEmpty() && holding.trickleBytes == 0)
        holding.silent = true;

    TestSite site (row, holding);
    auto checker = std::make_unique<Checker> (site.baseAddress);
    Answered answered;
    checker->checkAsync (answered.callback());

    ASSERT_TRUE (runMessagesUntil ([&] { return site.answering->isAnswering(); }, answerTimeoutMs));
    // Let the client take what was sent and block on the rest.
    juce::Thread::sleep (300);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    checker.reset();
    const auto threadEndMs = juce::Time::getMillisecondCounterHiRes() - start;

    runMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (answered.calls, 0);
    EXPECT_LT (threadEndMs, threadEndLimitMs);
    RecordProperty ("threadEndMs", juce::roundToInt (threadEndMs));
    std::cout << "[ thread end] " << row.name << ": " << juce::roundToInt (threadEndMs) << " ms" << std::endl;
}

namespace
{
std::vector<AnswerRow> rowsWithAServer()
{
    auto rows = answerRows();
    rows.erase (std::remove_if (rows.begin(), rows.end(), [] (const AnswerRow& row) { return row.site == Site::none; }), rows.end());
    return rows;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Rows, UpdateCheckerDestroyedMidRequest, testing::ValuesIn (rowsWithAServer()), rowName);

TEST (UpdateCheckerCallbacks, TwoCallbacksAtOnceShareOneRequestAndItsResult)
{
    LocalHttpServer server (json (releaseJson (newer)));
    Checker checker (server.getBaseAddress());
    std::vector<int> order;
    std::vector<Release> releases;

    for (int editor = 1; editor <= 2; ++editor)
        checker.checkAsync ([&order, &releases, editor] (bool ok, const Release& release)
        {
            EXPECT_TRUE (ok);
            order.push_back (editor);
            releases.push_back (release);
        });

    ASSERT_TRUE (runMessagesUntil ([&] { return order.size() == 2; }, answerTimeoutMs));
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (releases[0].version, "1.2.0");
    EXPECT_EQ (releases[1].windows, newer.windows);
    EXPECT_EQ (server.getRequestCount(), 1);

    // Each callback was called once: nothing more arrives.
    runMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (order.size(), 2u);
}

// A callback that asks again is called while the thread of the check that answered it may still be
// ending: the new callback starts a check of its own instead of waiting for one that never comes.
TEST (UpdateCheckerCallbacks, ACallbackThatAsksAgainStartsANewCheck)
{
    constexpr int rounds = 30;
    LocalHttpServer server (json (releaseJson (newer)));
    Checker checker (server.getBaseAddress());
    int answers = 0;

    std::function<void (bool, const Release&)> askAgain = [&] (bool ok, const Release& release)
    {
        EXPECT_TRUE (ok);
        EXPECT_EQ (release.version, "1.2.0");

        if (++answers < rounds)
            checker.checkAsync (askAgain);
    };

    checker.checkAsync (askAgain);
    ASSERT_TRUE (runMessagesUntil ([&] { return answers == rounds; }, answerTimeoutMs)) << answers << " answers";
    EXPECT_EQ (server.getRequestCount(), rounds);
}

TEST (UpdateCheckerCallbacks, EachCheckAsksAgainAndOverwritesTheLastResult)
{
    LocalHttpServer server (json (releaseJson (newer)));
    Checker checker (server.getBaseAddress());
    Answered first, second;

    checker.checkAsync (first.callback());
    ASSERT_TRUE (runMessagesUntil ([&] { return first.calls > 0; }, answerTimeoutMs));
    EXPECT_TRUE (first.ok);

    // Straight after the answer, as a second editor's check would come.
    server.setAnswer (json (releaseJson (newer), 404));
    checker.checkAsync (second.callback());
    ASSERT_TRUE (runMessagesUntil ([&] { return second.calls > 0; }, answerTimeoutMs));
    EXPECT_FALSE (second.ok);
    EXPECT_TRUE (second.release.version.isEmpty());
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (server.getRequestCount(), 2);
}

TEST (UpdateCheckerCallbacks, AnEmptyCallbackIsSkipped)
{
    LocalHttpServer server (json (releaseJson (newer)));
    Checker checker (server.getBaseAddress());
    Answered answered;

    checker.checkAsync (nullptr);
    checker.checkAsync (answered.callback());
    ASSERT_TRUE (runMessagesUntil ([&] { return answered.calls > 0; }, answerTimeoutMs));
    EXPECT_TRUE (answered.ok);
}

TEST (UpdateCheckerShared, OneCheckerPerProcessWhileAnyoneHoldsIt)
{
    std::weak_ptr<Checker> first;

    {
        // Processors are made on whatever thread the host likes.
        std::vector<std::shared_ptr<Checker>> held (8);
        std::vector<std::thread> threads;

        for (auto& slot : held)
            threads.emplace_back ([&slot] { slot = Checker::getSharedInstance(); });

        for (auto& thread : threads)
            thread.join();

        for (const auto& checker : held)
            EXPECT_EQ (checker, held.front());

        first = held.front();
        EXPECT_EQ (held.front()->getThreadName(), "Quillmere update check");
        EXPECT_EQ (Checker::getSharedInstance(), held.front());
    }

    EXPECT_TRUE (first.expired());
    const auto later = Checker::getSharedInstance();
    ASSERT_NE (later, nullptr);
    EXPECT_TRUE (first.expired());
}
