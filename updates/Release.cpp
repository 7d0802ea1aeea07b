/*
 * Turns the text of a service answer into a checked Release and decides whether one version is
 * above another. parseRelease limits the nesting, parses the text, picks the product's object and
 * passes its four texts through sanitiseRelease, which empties what breaks a rule instead of
 * failing. Callers must keep two results apart: no value means an unusable answer, an empty
 * Release means a good answer with nothing to offer.
 */
#include "updates/Release.h"

namespace quillmere::updates
{
namespace
{
bool isSafeAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://") && ! address.containsAnyOf (" \"<>\n\r\t")
           && address.length() <= 500;
}

bool isDottedDecimal (const juce::String& version)
{
    // The dot is required, so "2" is refused while "2.0" passes.
    return version.isNotEmpty() && version.containsOnly ("0123456789.") && version.containsChar ('.')
           && version.length() <= 20;
}

// The leading digits of a version piece without leading zeros: "" stands for 0.
juce::String pieceNumber (const juce::String& piece)
{
    return piece.initialSectionContainingOnly ("0123456789").trimCharactersAtStart ("0");
}

int compareNumbers (const juce::String& a, const juce::String& b)
{
    // Without leading zeros the longer number is the larger, so "10" beats "9" by length alone. At
    // equal length, text order is number order, and no conversion can overflow.
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;

    const auto order = a.compare (b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Counts brackets outside strings the way the framework's parser reads them (double or single
// quotes, a backslash escaping the next character), so that no text can nest deeper unseen.
bool nestsDeeperThan (const juce::String& text, int limit)
{
    int depth = 0;
    juce::juce_wchar quote = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\' && ! p.isEmpty())
                p.getAndAdvance();
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '{' || c == '[')
        {
            // With a limit of 32, the 33rd bracket open at once ends the scan.
            if (++depth > limit)
                return true;
        }
        else if ((c == '}' || c == ']') && depth > 0)
        {
            // Stray closing brackets are not counted below zero; otherwise they would hide as many
            // opening ones later.
            --depth;
        }
    }

    return false;
}
} // namespace

bool Release::isNewerThan (const juce::String& currentVersion, const juce::String& skippedVersion) const
{
    // The skip is compared as text, not as a version: skipping "1.2" does not hide "1.2.0".
    return version.isNotEmpty() && compareVersions (version, currentVersion) > 0 && version != skippedVersion;
}

juce::String Release::getDownloadUrl() const
{
    return windows.isNotEmpty() ? windows : page;
}

Release sanitiseRelease (Release release)
{
    release.version = release.version.trim();

    if (! isDottedDecimal (release.version))
        release.version = {};

    for (auto* address : { &release.page, &release.mac, &release.windows })
    {
        *address = address->trim();

        if (! isSafeAddress (*address))
            *address = {};
    }

    return release;
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray piecesA, piecesB;
    piecesA.addTokens (a.trim(), ".", "");
    piecesB.addTokens (b.trim(), ".", "");

    for (int i = 0; i < juce::jmax (piecesA.size(), piecesB.size()); ++i)
    {
        // StringArray's [] gives an empty text past the end: a missing piece counts as 0.
        if (const auto order = compareNumbers (pieceNumber (piecesA[i]), pieceNumber (piecesB[i])); order != 0)
            return order;
    }

    return 0;
}

std::optional<Release> parseRelease (const juce::String& body, const juce::String& productKey)
{
    if (nestsDeeperThan (body, maxJsonNesting))
        return std::nullopt;

    juce::var document;

    if (juce::JSON::parse (body, document).failed() || document.isVoid())
        return std::nullopt;

    const auto product = document.getProperty (juce::Identifier (productKey), {});

    // Still a successful check: Checker::run reports ok with an empty release, and a manual check
    // then ends in the latest-version box.
    if (! product.isObject())
        return Release {};

    // The order must match the fields of Release. A missing property becomes an empty text.
    return sanitiseRelease ({ product.getProperty ("version", {}).toString(),
                              product.getProperty ("page", {}).toString(),
                              product.getProperty ("mac", {}).toString(),
                              product.getProperty ("windows", {}).toString() });
}
} // namespace quillmere::updates
