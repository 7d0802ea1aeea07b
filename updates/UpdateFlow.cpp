/*
 * Decides when an automatic update check may run, what its answer leaves in the settings and what
 * the editor then shows. The free functions hold the rules and take stored texts and times as
 * arguments; UpdateFlow feeds them from the settings store and keeps no copy of what it reads.
 * Release fields are stored as given and sanitised when read back.
 */
#include "updates/UpdateFlow.h"

namespace quillmere::updates
{
namespace
{
// 15 digits hold every time this program will see and stay far from the 64-bit limit.
constexpr int maxTimeDigits = 15;
} // namespace

juce::String getCurrentVersion()
{
    return QUILLMERE_VERSION;
}

juce::int64 currentTimeMs()
{
    return juce::Time::currentTimeMillis();
}

bool automaticChecksAreOn (const juce::String& storedValue)
{
    return storedValue != "0";
}

bool isUpdateCheckDue (const juce::String& lastUpdateCheck, juce::int64 nowMs)
{
    const auto text = lastUpdateCheck.trim();

    // The length is tested before the conversion, so a long run of digits cannot overflow the
    // 64-bit value.
    if (text.isEmpty() || text.length() > maxTimeDigits || ! text.containsOnly ("0123456789"))
        return true;

    const auto last = text.getLargeIntValue();
    // With now at 100,000,000, a check at 50,000,000 is recent and one at 10,000,000 is 90,000,000
    // ms old, so due. A time ahead of now, as after the clock was set back, also counts as due.
    const auto recent = last >= 1 && last <= nowMs && nowMs - last < checkIntervalMs;
    return ! recent;
}

SettingsChanges settingsAfterSuccessfulCheck (const Release& release, juce::int64 nowMs)
{
    return { { settingsKeys::lastUpdateCheck, juce::String (nowMs) },
             { settingsKeys::latestVersion, release.version },
             { settingsKeys::latestPage, release.page },
             { settingsKeys::latestMac, release.mac },
             { settingsKeys::latestWindows, release.windows } };
}

CheckOutcome outcomeOfCheck (bool ok, const Release& release, bool manual, const juce::String& skippedVersion)
{
    // The empty text passed for a manual check matches no release, because isNewerThan already
    // refuses an empty version.
    if (ok && release.isNewerThan (getCurrentVersion(), manual ? juce::String() : skippedVersion))
        return CheckOutcome::showNotice;

    if (! manual)
        return CheckOutcome::nothing;

    return ok ? CheckOutcome::latestVersionBox : CheckOutcome::unreachableBox;
}

juce::String getMessageBoxTitle()
{
    return "Quillmere updates";
}

juce::String getLatestVersionMessage()
{
    return "Quillmere " + getCurrentVersion() + " is the latest version.";
}

juce::String getUnreachableMessage()
{
    return juce::String ("Couldn't reach ") + QUILLMERE_WEBSITE_NAME + ". Check your internet connection and try again.";
}

UpdateFlow::UpdateFlow (SettingsAccess settingsToUse) : settings (std::move (settingsToUse)) {}

juce::String UpdateFlow::read (const char* key) const
{
    // A missing key reads as empty, which makes a check due and a cached release not newer.
    return settings.read (key, {});
}

bool UpdateFlow::isAutomaticCheckDue (juce::int64 nowMs) const
{
    return automaticChecksAreOn (settings.read (settingsKeys::autoUpdateCheck, "1"))
        && isUpdateCheckDue (read (settingsKeys::lastUpdateCheck), nowMs);
}

void UpdateFlow::storeResult (bool ok, const Release& release, juce::int64 nowMs) const
{
    // A failed check leaves the stored time alone too, so the next automatic check is not held
    // back.
    if (ok)
        settings.write (settingsAfterSuccessfulCheck (release, nowMs));
}

CheckOutcome UpdateFlow::getOutcome (bool ok, const Release& release, bool manual) const
{
    // Failed and manual checks never look at the skip.
    const auto skipped = ok && ! manual ? read (settingsKeys::skippedVersion) : juce::String();
    return outcomeOfCheck (ok, release, manual, skipped);
}

std::optional<Release> UpdateFlow::getCachedReleaseToShow() const
{
    // Sanitised again because the texts come from the settings, not straight from the parser.
    const auto cached = sanitiseRelease ({ read (settingsKeys::latestVersion), read (settingsKeys::latestPage),
                                           read (settingsKeys::latestMac), read (settingsKeys::latestWindows) });

    // Once the program itself has reached the cached version, this stops the notice without
    // clearing the store.
    if (! cached.isNewerThan (getCurrentVersion(), read (settingsKeys::skippedVersion)))
        return std::nullopt;

    return cached;
}

void UpdateFlow::storeSkippedVersion (const juce::String& version) const
{
    // There is one key, so a newly skipped version takes the place of the one before.
    settings.write ({ { settingsKeys::skippedVersion, version } });
}
} // namespace quillmere::updates
