/*
 * Pins down how an update check is timed, stored and shown. UpdateFlow is exercised through
 * MemorySettings, which passes it a read function and a write function, so a test can fill values
 * beforehand and inspect the recorded writes afterwards. The rules that also exist as free
 * functions are called directly with plain strings. Time is passed in as a number, so nothing here
 * depends on the clock. Many expected results rest on the current version being 1.0.8, which one
 * test asserts; raising the version means revisiting those tables.
 */
#include "updates/UpdateFlow.h"

#include <gtest/gtest.h>

#include <map>

using namespace quillmere::updates;

namespace
{
// Has 13 digits, which the cases with leading zeros rely on: two zeros in front make 15
// characters, three make 16.
constexpr juce::int64 now = 1'790'000'000'000; // a time in 2026

// Settings.xml as the flow sees it: keys in the order first written, every write counted.
struct MemorySettings
{
    // What a read finds. Tests fill it directly to set up stored settings without adding to
    // writes.
    std::map<juce::String, juce::String> values;
    // One entry per call of the write function, with its pairs in the order given, so tests can
    // tell one write of five pairs from five writes.
    std::vector<SettingsChanges> writes;

    // Both functions capture this, so the MemorySettings must stay alive and in place for as long
    // as a flow uses them.
    SettingsAccess access()
    {
        return { [this] (const char* key, const juce::String& defaultValue)
                 {
                     const auto found = values.find (key);
                     // A missing key yields the caller's default, while a key stored as an empty
                     // string yields that empty string.
                     return found != values.end() ? found->second : defaultValue;
                 },
                 [this] (const SettingsChanges& changes)
                 {
                     writes.push_back (changes);
                     for (const auto& [key, value] : changes)
                         values[key] = value;
                 } };
    }
};

// Newer than the current 1.0.8. The cached-release cases borrow its page and Windows addresses.
const Release newer { "1.1.0", "https://velmarrow.example/releases/1.1.0", "https://velmarrow.example/Quillmere-1.1.0.dmg",
                      "https://velmarrow.example/Quillmere-1.1.0.exe" };
} // namespace

TEST (UpdateFlow, TheCheckIsDueUnlessTheLastSuccessfulOneIsRecent)
{
    struct Case
    {
        juce::String stored;
        bool due;
    };

    // A stored time suppresses the check only while its age is at least 0 and below
    // checkIntervalMs. An age of checkIntervalMs - 1 is not due, an age of exactly checkIntervalMs
    // is. Text that can't be read as such a time makes the check due, so a damaged setting can't
    // silence checks.
    const Case cases[] = {
        { "", true },
        { juce::String (now), false },
        { " " + juce::String (now - 1) + " ", false }, // trimmed
        { juce::String (now - checkIntervalMs + 1), false },
        { juce::String (now - checkIntervalMs), true },
        { juce::String (now + 1), true }, // in the future
        { "0", true },
        { "1", true },             // 1970: long ago
        { "-5", true },            // not digits only
        { "17900000000.5", true }, // not digits only
        { "12abc", true },
        { "0001790000000000", true }, // 16 characters
        { "999999999999999", true },  // 15 digits, far in the future
    };

    for (const auto& c : cases)
        EXPECT_EQ (isUpdateCheckDue (c.stored, now), c.due) << "stored \"" << c.stored << "\"";

    // 15 digits are read as a whole: a recent time written with leading zeros still counts.
    EXPECT_FALSE (isUpdateCheckDue ("00" + juce::String (now), now));
}

TEST (UpdateFlow, OnlyExactlyZeroTurnsAutomaticChecksOff)
{
    EXPECT_FALSE (automaticChecksAreOn ("0"));
    // Anything other than the exact text "0" leaves checks on, including " 0": unlike the stored
    // time, this value is not trimmed.
    for (const auto* on : { "1", "", "00", "false", " 0", "off" })
        EXPECT_TRUE (automaticChecksAreOn (on)) << on;

    MemorySettings settings;
    const UpdateFlow flow (settings.access());
    EXPECT_TRUE (flow.isAutomaticCheckDue (now)); // no settings at all

    settings.values[settingsKeys::autoUpdateCheck] = "false";
    EXPECT_TRUE (flow.isAutomaticCheckDue (now));

    settings.values[settingsKeys::autoUpdateCheck] = "0";
    EXPECT_FALSE (flow.isAutomaticCheckDue (now));

    // With checks on, the stored time decides. Its age is checkIntervalMs - 1 at now and reaches
    // checkIntervalMs one millisecond later, so the answer flips between the next two calls.
    settings.values[settingsKeys::autoUpdateCheck] = "1";
    settings.values[settingsKeys::lastUpdateCheck] = juce::String (now - checkIntervalMs + 1);
    EXPECT_FALSE (flow.isAutomaticCheckDue (now));
    EXPECT_TRUE (flow.isAutomaticCheckDue (now + 1));
}

TEST (UpdateFlow, ASuccessfulCheckStoresFivePairsInOneWriteAndAFailedOneNothing)
{
    MemorySettings settings;
    const UpdateFlow flow (settings.access());

    // A failure leaves the stored time untouched, so it doesn't postpone the next automatic check.
    flow.storeResult (false, {}, now);
    EXPECT_TRUE (settings.writes.empty());

    // Has no download addresses. They must still be written, as empty strings, so that addresses
    // of an earlier release don't remain beside the new version.
    const Release pageOnly { "1.0.7", "https://velmarrow.example/r", {}, {} };
    flow.storeResult (true, pageOnly, now);
    ASSERT_EQ (settings.writes.size(), 1u);

    const SettingsChanges expected { { settingsKeys::lastUpdateCheck, juce::String (now) },
                                     { settingsKeys::latestVersion, "1.0.7" },
                                     { settingsKeys::latestPage, "https://velmarrow.example/r" },
                                     { settingsKeys::latestMac, "" },
                                     { settingsKeys::latestWindows, "" } };
    // Must be an ASSERT: the loop below indexes the recorded write by the expected size.
    ASSERT_EQ (settings.writes[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_STREQ (settings.writes[0][i].first, expected[i].first);
        EXPECT_EQ (settings.writes[0][i].second, expected[i].second);
    }

    // The comparison above uses the same constants on both sides and would pass after a rename.
    // These literals fix the names themselves, because values already stored under an old name
    // would no longer be found.
    EXPECT_STREQ (settingsKeys::lastUpdateCheck, "lastUpdateCheck");
    EXPECT_STREQ (settingsKeys::latestVersion, "latestVersion");
    EXPECT_STREQ (settingsKeys::latestPage, "latestPage");
    EXPECT_STREQ (settingsKeys::latestMac, "latestMac");
    EXPECT_STREQ (settingsKeys::latestWindows, "latestWindows");
    EXPECT_STREQ (settingsKeys::skippedVersion, "skippedVersion");
    EXPECT_STREQ (settingsKeys::autoUpdateCheck, "autoUpdateCheck");
}

TEST (UpdateFlow, WhatACheckShows)
{
    struct Case
    {
        const char* name;
        bool ok;
        juce::String version;
        bool manual;
        juce::String skipped;
        CheckOutcome expected;
    };

    // Only an automatic check respects the skipped version, and only when it equals the offered
    // one. A manual check ends in a notice or a message box, never in nothing. Versions compare by
    // number: 1.0.10 is newer than 1.0.8, although as text it would sort before it.
    const Case cases[] = {
        { "automatic newer", true, "1.1.0", false, "", CheckOutcome::showNotice },
        { "automatic newer, skipped", true, "1.1.0", false, "1.1.0", CheckOutcome::nothing },
        { "automatic newer, another skipped", true, "1.1.0", false, "1.0.9", CheckOutcome::showNotice },
        { "automatic equal", true, "1.0.8", false, "", CheckOutcome::nothing },
        { "automatic failure", false, "", false, "", CheckOutcome::nothing },
        { "manual newer, skipped", true, "1.1.0", true, "1.1.0", CheckOutcome::showNotice },
        { "manual 1.0.10", true, "1.0.10", true, "", CheckOutcome::showNotice },
        { "manual equal", true, "1.0.8", true, "", CheckOutcome::latestVersionBox },
        { "manual older", true, "1.0.7", true, "", CheckOutcome::latestVersionBox },
        { "manual empty answer", true, "", true, "", CheckOutcome::latestVersionBox },
        { "manual failure", false, "", true, "", CheckOutcome::unreachableBox },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Tests the rule alone, with the skipped version passed in; the second half expects the
        // same outcome when the flow looks it up itself.
        EXPECT_EQ (outcomeOfCheck (c.ok, { c.version, {}, {}, {} }, c.manual, c.skipped), c.expected);

        // The flow reads the skipped version from the settings.
        MemorySettings settings;
        settings.values[settingsKeys::skippedVersion] = c.skipped;
        EXPECT_EQ (UpdateFlow (settings.access()).getOutcome (c.ok, { c.version, {}, {}, {} }, c.manual), c.expected);
    }
}

TEST (UpdateFlow, TheMessageBoxesSayWhatHappened)
{
    EXPECT_EQ (getCurrentVersion(), "1.0.8");
    EXPECT_EQ (getMessageBoxTitle(), "Quillmere updates");
    EXPECT_EQ (getLatestVersionMessage(), "Quillmere 1.0.8 is the latest version.");
    EXPECT_EQ (getUnreachableMessage(),
               juce::String ("Couldn't reach ") + QUILLMERE_WEBSITE_NAME + ". Check your internet connection and try again.");
}

TEST (UpdateFlow, TheCachedReleaseIsSanitisedAndHonoursTheSkip)
{
    struct Case
    {
        const char* name;
        // There is no column for the Mac address. The key is never stored here, so each expected
        // release has an empty one.
        juce::String version, page, windows, skipped;
        std::optional<Release> expected;
    };

    // A version that isn't newer, is skipped or holds letters hides the whole release. A bad
    // address only empties its own field: in the last case " 1.2 " is trimmed to 1.2 and still
    // shown, while the plain http page and the address containing a quote are dropped.
    const Case cases[] = {
        { "nothing stored", "", "", "", "", std::nullopt },
        { "newer", "1.1.0", newer.page, newer.windows, "", Release { "1.1.0", newer.page, {}, newer.windows } },
        { "newer, skipped", "1.1.0", newer.page, newer.windows, "1.1.0", std::nullopt },
        { "newer, another skipped", "1.1.0", newer.page, "", "1.0.9", Release { "1.1.0", newer.page, {}, {} } },
        { "equal", "1.0.8", newer.page, "", "", std::nullopt },
        { "edited by hand: letters", "1.1.0-beta", newer.page, "", "", std::nullopt },
        { "edited by hand: unsafe addresses", " 1.2 ", "http://velmarrow.example/r", "https://velmarrow.example/a\"b", "",
          Release { "1.2", {}, {}, {} } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemorySettings settings;
        settings.values = { { settingsKeys::latestVersion, c.version },
                            { settingsKeys::latestPage, c.page },
                            { settingsKeys::latestWindows, c.windows },
                            { settingsKeys::skippedVersion, c.skipped } };

        const auto shown = UpdateFlow (settings.access()).getCachedReleaseToShow();
        // Ends the test on a mismatch, so that c.expected is dereferenced below only when it holds
        // a release.
        ASSERT_EQ (shown.has_value(), c.expected.has_value());
        if (shown)
        {
            EXPECT_EQ (shown->version, c.expected->version);
            EXPECT_EQ (shown->page, c.expected->page);
            EXPECT_EQ (shown->mac, c.expected->mac);
            EXPECT_EQ (shown->windows, c.expected->windows);
        }
        // Reading the cache must not write: rejected values are left as stored.
        EXPECT_TRUE (settings.writes.empty());
    }
}

TEST (UpdateFlow, SkippingAVersionWritesOnlyThatKey)
{
    MemorySettings settings;
    UpdateFlow (settings.access()).storeSkippedVersion ("1.1.0");
    ASSERT_EQ (settings.writes.size(), 1u);
    ASSERT_EQ (settings.writes[0].size(), 1u);
    // Spelled out rather than taken from settingsKeys, so that a renamed key fails here too.
    EXPECT_STREQ (settings.writes[0][0].first, "skippedVersion");
    EXPECT_EQ (settings.writes[0][0].second, "1.1.0");
}
