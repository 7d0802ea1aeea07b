#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quillmere::updates
{
// One published release as the maker's service announces it. Every Release that leaves the checker
// has passed sanitiseRelease: each field is empty or obeys its rule.
struct Release
{
    juce::String version; // dotted decimal, e.g. "1.2.0"
    juce::String page;    // the release notes
    juce::String mac;     // the macOS download
    juce::String windows; // the Windows download

    // True for a version above currentVersion that is not exactly the skipped one.
    bool isNewerThan (const juce::String& currentVersion, const juce::String& skippedVersion) const;

    // The Windows download, or the release page when there is none.
    juce::String getDownloadUrl() const;
};

// Trims every field and empties each one that breaks its rule: a version of digits and dots with
// at least one dot, at most 20 characters; addresses starting with "https://" (any case), at most
// 500 characters, with no space, double quote, angle bracket, line feed, carriage return or tab.
Release sanitiseRelease (Release release);

// -1, 0 or 1. The pieces between dots are compared as numbers of any length (the leading digits of
// each piece, none counting as 0), and a missing piece counts as 0: 1.0 equals 1.0.0, 1.10 is above
// 1.9 and 2 above 1.9.9.
int compareVersions (const juce::String& a, const juce::String& b);

// JSON nested deeper than this is refused before it reaches the framework's recursive parser.
inline constexpr int maxJsonNesting = 32;

// Reads a service answer: the object named productKey at the top level, sanitised. Nothing when the
// body is not JSON (refused by the parser, only white space, or nested deeper than maxJsonNesting);
// an empty Release for JSON without that object.
std::optional<Release> parseRelease (const juce::String& body, const juce::String& productKey);
} // namespace quillmere::updates
