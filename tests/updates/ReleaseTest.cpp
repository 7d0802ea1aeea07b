/*
 * Checks how release data is cleaned, compared and parsed, mostly through tables of inputs and
 * expected results. Each table loop puts its row into a scoped trace, so a failure names the row
 * it came from. The sanitising and parsing tests share one member-by-member comparison, and the
 * parsing table also expects the sanitising rules to have been applied to what was read.
 */
#include "updates/Release.h"

#include <gtest/gtest.h>

using quillmere::updates::Release;

namespace
{
// Comparing member by member makes a failure show which address or version differs.
void expectRelease (const Release& actual, const Release& expected)
{
    EXPECT_EQ (actual.version, expected.version);
    EXPECT_EQ (actual.page, expected.page);
    EXPECT_EQ (actual.mac, expected.mac);
    EXPECT_EQ (actual.windows, expected.windows);
}

// Gives exactly `depth` levels of arrays: nested (2) is "[[]]".
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (UpdateRelease, SanitisingKeepsOnlyWhatObeysItsRule)
{
    const juce::String site = "https://velmarrow.example/";
    // `length` counts characters, not bytes. The site takes 26, so a length of 500 adds 474
    // fillers; with the two-byte filler that is 974 bytes of UTF-8, which shows that the limit is
    // on characters.
    const auto longAddress = [&site] (int length, const char* filler)
    { return site + juce::String::repeatedString (juce::CharPointer_UTF8 (filler), length - site.length()); };

    struct Row
    {
        const char* what;
        Release input, expected;
    };

    // Each member is judged on its own: in the first row the plain http address and the one with
    // an inner space become empty, while the version is trimmed and the upper-case scheme is kept
    // as written. The pairs at 20 and 23 and at 500 and 501 characters hold the length limits from
    // both sides.
    const Row rows[] = {
        { "the mixed answer", { " 1.2.0 ", "HTTPS://velmarrow.example/releases/1.2.0", "http://velmarrow.example/mac.dmg",
                                "https://velmarrow.example/a b.exe" },
          { "1.2.0", "HTTPS://velmarrow.example/releases/1.2.0", "", "" } },
        { "a pre-release", { "1.2.0-beta", "", "", "" }, {} },
        { "no dot", { "12", "", "", "" }, {} },
        { "23 characters", { "1.2.3.4.5.6.7.8.9.10.11", "", "", "" }, {} },
        { "20 characters", { "1.2.3.4.5.6.7.8.9.10", "", "", "" }, { "1.2.3.4.5.6.7.8.9.10", "", "", "" } },
        { "white space only", { " \t\n", " ", "\r\n", "\t" }, {} },
        { "trimmed addresses", { "1.0", "  https://velmarrow.example/p \n", "\thttps://velmarrow.example/m", "https://velmarrow.example/w " },
          { "1.0", "https://velmarrow.example/p", "https://velmarrow.example/m", "https://velmarrow.example/w" } },
        { "quote, brackets", { "", "https://velmarrow.example/\"x", "https://velmarrow.example/<x", "https://velmarrow.example/x>" }, {} },
        { "inner line breaks and tabs", { "", "https://velmarrow.example/a\nb", "https://velmarrow.example/a\rb", "https://velmarrow.example/a\tb" }, {} },
        { "other schemes", { "", "javascript:alert(1)", "file:///etc/passwd", "ftp://velmarrow.example/w" }, {} },
        { "the scheme alone counts", { "", "https://", "", "" }, { "", "https://", "", "" } },
        { "500 characters", { "", longAddress (500, "a"), longAddress (500, "\xc3\xa9"), "" },
          { "", longAddress (500, "a"), longAddress (500, "\xc3\xa9"), "" } },
        { "501 characters", { "", longAddress (501, "a"), longAddress (501, "\xc3\xa9"), "" }, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        expectRelease (quillmere::updates::sanitiseRelease (row.input), row.expected);
    }
}

TEST (UpdateRelease, VersionsCompareByNumberPieces)
{
    // Thirty digits fit no 64-bit integer, and a change in the last one is lost in a double, so
    // these rows pass only if pieces are compared without such a conversion.
    const juce::String thirtyNines = juce::String::repeatedString ("9", 30);

    struct Row
    {
        juce::String a, b;
        int expected;
    };

    // Missing pieces count as 0, so "1.0" equals "1.0.0". Pieces compare as numbers, not text:
    // "1.10" is above "1.9" because 10 is above 9. Leading zeros don't matter, and in "1.2a" only
    // the digits before the letter count.
    const Row rows[] = {
        { "1.0.9", "1.0.8", 1 },
        { "1.0.8", "1.0.8.0", 0 },
        { "", "1.0.8", -1 },
        { "1.0", "1.0.0", 0 },
        { "1.10", "1.9", 1 },
        { "2", "1.9.9", 1 },
        { " 1.2 ", "1.2", 0 },
        { "", "", 0 },
        // Pieces far longer than any integer.
        { "1." + thirtyNines, "1." + thirtyNines.dropLastCharacters (1) + "8", 1 },
        { "1." + thirtyNines, "2", -1 },
        { thirtyNines + "0", thirtyNines, 1 },
        { "1." + juce::String::repeatedString ("0", 29) + "1", "1.1", 0 },
        { "1." + juce::String::repeatedString ("0", 30), "1", 0 },
        // Empty pieces count as 0, and so does a piece that starts with anything but a digit.
        { "1..2", "1.0.2", 0 },
        { "1..2", "1.0.1", 1 },
        { ".", "", 0 },
        { "1.", "1", 0 },
        { "1.2a", "1.2", 0 },
        { "1.a", "1.0", 0 },
        { "1.-5", "1.0", 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("\"" + row.a + "\" against \"" + row.b + "\"");
        EXPECT_EQ (quillmere::updates::compareVersions (row.a, row.b), row.expected);
        // Swapping the arguments must flip the sign, so each row also tests the opposite order: 1
        // for "1.0.9" against "1.0.8" becomes -1. The results are exactly -1, 0 or 1, not just any
        // negative or positive number.
        EXPECT_EQ (quillmere::updates::compareVersions (row.b, row.a), -row.expected);
    }
}

TEST (UpdateRelease, NewerMeansAboveTheCurrentAndNotSkipped)
{
    struct Row
    {
        const char* version;
        const char* skipped;
        bool expected;
    };

    // Every row is measured against the current version 1.0.8. "1.0.10" is newer as 10 is above 8,
    // and an empty version is never an update, even with nothing skipped.
    const Row rows[] = {
        { "1.1", "1.1", false },
        { "1.2", "1.1", true },
        { "1.0.10", "", true },
        { "1.0.8", "", false },
        { "1.0.7", "", false },
        { "", "", false },
        // The skip is plain text: another spelling of the same version still counts as newer.
        { "1.1", "1.1.0", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.version) + " skipping " + row.skipped);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ ((Release { row.version, {}, {}, {} }.isNewerThan ("1.0.8", row.skipped)), row.expected);
    }
}

TEST (UpdateRelease, TheDownloadIsTheWindowsAddressOrElseThePage)
{
    EXPECT_EQ ((Release { "1.2", "https://p", "https://m", "https://w" }.getDownloadUrl()), "https://w");
    // The mac address is filled in here and still isn't chosen; an empty windows address leads
    // straight to the page.
    EXPECT_EQ ((Release { "1.2", "https://p", "https://m", "" }.getDownloadUrl()), "https://p");
    EXPECT_EQ ((Release {}.getDownloadUrl()), "");
}

TEST (UpdateRelease, ParsingReadsTheProductObjectOfJsonOnly)
{
    const Release full { "1.2.0", "https://velmarrow.example/r", "https://velmarrow.example/m", "https://velmarrow.example/w" };
    // Written without its outer braces, so that rows can place it between other members, inside an
    // array or beside deep nesting.
    const juce::String fullObject = R"("quillmere": {"version": "1.2.0", "page": "https://velmarrow.example/r",
                                       "mac": "https://velmarrow.example/m", "windows": "https://velmarrow.example/w"})";

    struct Row
    {
        const char* what;
        juce::String body;
        // Empty means the body was refused as a whole; a Release with empty members means it was
        // read but held nothing usable.
        std::optional<Release> expected;
    };

    // The outer object is the first level, so nested (31) beside it reaches 32 and is accepted,
    // while nested (32) reaches 33 and is refused. Brackets inside strings don't count: those rows
    // hold 40 pairs, then an escaped quote that must not end the string, then three more opening
    // brackets.
    const Row rows[] = {
        { "the whole release", "{" + fullObject + "}", full },
        { "other members ignored", R"({"other": 1, )" + fullObject + R"(, "more": [1, 2]})", full },
        { "a number version", R"({"quillmere": {"version": 1.5}})", Release { "1.5", {}, {}, {} } },
        { "missing members", R"({"quillmere": {"page": "https://velmarrow.example/r"}})", Release { {}, "https://velmarrow.example/r", {}, {} } },
        { "sanitised", R"({"quillmere": {"version": "1.2.0-beta", "page": "http://velmarrow.example/r"}})", Release {} },
        { "no product object", R"({"vrw": {"version": "1.2.0"}})", Release {} },
        { "a product that is no object", R"({"quillmere": "1.2.0"})", Release {} },
        { "the key's letter case counts", R"({"Quillmere": {"version": "1.2.0"}})", Release {} },
        { "an array", "[" + juce::String ("{") + fullObject + "}]", Release {} },
        { "nested 32 deep", "{" + fullObject + R"(, "deep": )" + nested (31) + "}", full },
        { "nested 33 deep", "{" + fullObject + R"(, "deep": )" + nested (32) + "}", std::nullopt },
        { "a flat 33-deep text", nested (33), std::nullopt },
        { "brackets inside strings do not nest", "{" + fullObject + R"(, "s": ")" + nested (40) + R"(\"[[["})", full },
        { "nor inside single-quoted strings", "{" + fullObject + R"(, "s": ')" + nested (40) + R"(\'[[['})", full },
        { "malformed", R"({"quillmere": {"version": "1.2.0")", std::nullopt },
        { "an HTML page", "<!DOCTYPE html><html><body><form>Sign in to the network</form></body></html>", std::nullopt },
        { "white space only", " \r\n\t ", std::nullopt },
        { "empty", "", std::nullopt },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto parsed = quillmere::updates::parseRelease (row.body, "quillmere");
        // ASSERT leaves the test on a mismatch, so both optionals hold a value when they are
        // dereferenced below.
        ASSERT_EQ (parsed.has_value(), row.expected.has_value());

        if (parsed.has_value())
            expectRelease (*parsed, *row.expected);
    }
}
