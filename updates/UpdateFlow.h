#pragma once

#include "updates/Release.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The editor's side of the update check, without a window: when an automatic check is due, what a
// finished check leaves in Settings.xml, whether it shows the notice or a message box, and which
// cached release a new notice shows. The settings file belongs to the presets layer; the flow reads
// and writes it through the functions it is given.
namespace quillmere::updates
{
// The program's own version, the one a release must be newer than.
juce::String getCurrentVersion();

namespace settingsKeys
{
inline constexpr const char* autoUpdateCheck = "autoUpdateCheck";
inline constexpr const char* lastUpdateCheck = "lastUpdateCheck";
inline constexpr const char* latestVersion = "latestVersion";
inline constexpr const char* latestPage = "latestPage";
inline constexpr const char* latestMac = "latestMac";
inline constexpr const char* latestWindows = "latestWindows";
inline constexpr const char* skippedVersion = "skippedVersion";
} // namespace settingsKeys

// A successful check holds automatic checks back for this long.
inline constexpr juce::int64 checkIntervalMs = 86'400'000;
// An opened editor waits this long before its automatic check, so that opening stays quick.
inline constexpr int automaticCheckDelayMs = 3000;

// Key and value pairs in the order they are written (the same shape as the settings file's writer
// takes).
using SettingsChanges = std::vector<std::pair<const char*, juce::String>>;

struct SettingsAccess
{
    std::function<juce::String (const char* key, const juce::String& defaultValue)> read;
    std::function<void (const SettingsChanges&)> write;
};

// Milliseconds since 1970-01-01 00:00 UTC.
juce::int64 currentTimeMs();

// On unless the stored text is exactly "0"; a missing key reads as on.
bool automaticChecksAreOn (const juce::String& storedValue);

// A stored time counts only when it is 1 to 15 decimal digits (after trimming), at least 1, not
// later than now and less than checkIntervalMs before it; anything else lets the check run.
bool isUpdateCheckDue (const juce::String& lastUpdateCheck, juce::int64 nowMs);

// The five pairs a successful check stores, in this order: the time, then the release's fields as
// received (empty ones included).
SettingsChanges settingsAfterSuccessfulCheck (const Release& release, juce::int64 nowMs);

enum class CheckOutcome
{
    nothing,          // an automatic check with nothing to show
    showNotice,       // a newer release, not skipped (a manual check ignores the skip)
    latestVersionBox, // a manual check that found nothing newer
    unreachableBox    // a manual check that failed
};

CheckOutcome outcomeOfCheck (bool ok, const Release& release, bool manual, const juce::String& skippedVersion);

// The title and the texts of the manual check's message boxes.
juce::String getMessageBoxTitle();
juce::String getLatestVersionMessage();
juce::String getUnreachableMessage();

// The flow on one settings store. Every call reads the store afresh, so a change made by another
// editor or instance is seen at once.
class UpdateFlow
{
public:
    explicit UpdateFlow (SettingsAccess settings);

    // Automatic checks on and the last successful one not recent.
    bool isAutomaticCheckDue (juce::int64 nowMs) const;

    // Stores a successful answer in one write; a failed one stores nothing.
    void storeResult (bool ok, const Release& release, juce::int64 nowMs) const;

    // What an editor shows for the answer; an automatic check reads the skipped version now.
    CheckOutcome getOutcome (bool ok, const Release& release, bool manual) const;

    // The release the last successful check stored, sanitised, when it is newer than this version
    // and not skipped (a manual check's disregard of the skip ends with its notice).
    std::optional<Release> getCachedReleaseToShow() const;

    void storeSkippedVersion (const juce::String& version) const;

private:
    juce::String read (const char* key) const;

    SettingsAccess settings;
};
} // namespace quillmere::updates
