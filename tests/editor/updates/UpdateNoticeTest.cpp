/*
 * Checks the update banner as a live component: its texts and looks, its layout, its painted
 * pixels, the addresses its buttons open and what closing it does. Apart from the first test, each
 * one builds a ShownNotice, which sizes the banner and hands it a Release, then reads the getters
 * or a snapshot. Clicks travel through the message queue, so a test triggers a button, pumps the
 * messages and then looks at the result. Opened addresses are caught by FakeXdgOpen.
 */
#include "GuiTestSupport.h"

#include "editor/look/Skins.h"
#include "editor/updates/QuillmereUpdateNotice.h"
#include "tests/support/FakeXdgOpen.h"

#include <gtest/gtest.h>

namespace
{
using quillmere::updates::Release;

// Field order matters in these initialisers: version, page, mac, windows. The cases further down
// rely on it when they leave single addresses empty.
const Release full { "1.1.0", "https://velmarrow.example/releases/1.1.0", "https://velmarrow.example/Quillmere-1.1.0.dmg",
                     "https://velmarrow.example/Quillmere-1.1.0.exe" };

struct ShownNotice
{
    explicit ShownNotice (const Release& release)
    {
        notice.setBounds (0, 0, 876, 25);
        notice.showRelease (release);
    }

    QuillmereUpdateNotice notice;
};
} // namespace

TEST (UpdateNotice, ButtonsTextsTooltipsAndLooks)
{
    QuillmereUpdateNotice notice;
    EXPECT_FALSE (notice.isVisible());

    struct Case
    {
        // Refers to a button inside the notice, so the notice has to outlive the table.
        juce::TextButton& button;
        juce::String name, text, tooltip;
        juce::Colour textColour;
    };

    // The close button is named X but shows a multiplication sign. Its two UTF-8 bytes need
    // fromUTF8, because juce::String expects ASCII in a plain literal.
    const Case cases[] = {
        { notice.getDownloadButton(), "DOWNLOAD", "DOWNLOAD",
          "Download the installer for this computer. Free update: install it over this version", SkinPalette::accent },
        { notice.getWhatsNewButton(), "WHAT'S NEW", "WHAT'S NEW", juce::String ("What's new, on ") + QUILLMERE_WEBSITE_NAME,
          quillmere::colours::creamText },
        { notice.getCloseButton(), "X", juce::String::fromUTF8 ("\xc3\x97"), "Skip this version", quillmere::colours::creamText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.button.getName(), c.name);
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
        EXPECT_EQ (c.button.findColour (juce::TextButton::textColourOffId), c.textColour);
        EXPECT_EQ (c.button.getComponentID(), "presetAction");
        EXPECT_FALSE (c.button.getWantsKeyboardFocus());
        EXPECT_TRUE (c.button.isVisible());
        EXPECT_EQ (c.button.getParentComponent(), &notice);
        // The notice has no parent here, so the look has to reach the buttons without an editor
        // around them.
        EXPECT_NE (dynamic_cast<QuillmereLookAndFeel*> (&c.button.getLookAndFeel()), nullptr);
    }

    EXPECT_EQ (QuillmereUpdateNotice::getSecondLineText(), "Free update: install it over this version.");
}

TEST (UpdateNotice, ShowReleaseShowsTheTitleAndLaysOutAtScaleOne)
{
    ShownNotice shown (full);
    auto& notice = shown.notice;

    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getTitleText(), "QUILLMERE 1.1.0 IS AVAILABLE");
    // The row is laid out from the right with an inset of 3 and gaps of 4: close ends at 876 - 3 =
    // 873, download at 848 - 4 = 844, what's new at 756 - 4 = 752. The height is 25 - 2 * 3 = 19.
    EXPECT_EQ (notice.getWhatsNewButton().getBounds(), juce::Rectangle<int> (656, 3, 96, 19));
    EXPECT_EQ (notice.getDownloadButton().getBounds(), juce::Rectangle<int> (756, 3, 88, 19));
    EXPECT_EQ (notice.getCloseButton().getBounds(), juce::Rectangle<int> (848, 3, 25, 19));

    // Narrower than the buttons: each takes what is left, none goes negative.
    notice.setSize (100, 10);
    // Close is as wide as the banner is high, 10 here and 25 above, so it spans 87 to 97.
    EXPECT_EQ (notice.getCloseButton().getBounds(), juce::Rectangle<int> (87, 3, 10, 4));
    // After the gap of 4, 83 - 3 = 80 pixels remain of the 88 wanted, which leaves none for the
    // last button.
    EXPECT_EQ (notice.getDownloadButton().getBounds(), juce::Rectangle<int> (3, 3, 80, 4));
    EXPECT_EQ (notice.getWhatsNewButton().getBounds(), juce::Rectangle<int> (3, 3, 0, 4));
    notice.setSize (0, 0);
    // Taking the inset off both sides would give -6, so the sizes stop at 0.
    EXPECT_EQ (notice.getCloseButton().getBounds(), juce::Rectangle<int> (3, 3, 0, 0));

    // A second release replaces the first.
    notice.setSize (876, 25);
    // The title needs the version alone; empty addresses do not keep a release from being shown.
    notice.showRelease ({ "2.0", {}, {}, {} });
    EXPECT_EQ (notice.getTitleText(), "QUILLMERE 2.0 IS AVAILABLE");
}

TEST (UpdateNotice, PaintsTheBannerTitleAndLine)
{
    ShownNotice shown (full);
    const auto image = quillmere::test::snapshot (shown.notice);

    // The dark face between the text and the buttons, the accent rim along the top.
    EXPECT_TRUE (quillmere::test::pixelNear (image, 645, 12, juce::Colour (0xff171a1b).overlaidWith (juce::Colour (0xf7171a1b)), 12))
        << quillmere::test::describePixel (image, 645, 12);
    EXPECT_TRUE (quillmere::test::containsColour (image, { 100, 0, 400, 2 }, SkinPalette::accent, 40));

    // The title in the accent colour from x 12 (none inside the rim before it); the second line in the
    // caption colour after it.
    const auto titleWidth = juce::roundToInt (juce::Font (11.0f, juce::Font::bold).getStringWidthFloat (shown.notice.getTitleText())) + 14;
    // titleWidth already contains the 14 pixel gap after the text, so it is taken off here, while
    // the second line starts a full titleWidth after x 12.
    EXPECT_TRUE (quillmere::test::containsColour (image, { 12, 6, titleWidth - 14, 13 }, SkinPalette::accent, 40));
    EXPECT_FALSE (quillmere::test::containsColour (image, { 3, 6, 8, 13 }, SkinPalette::accent, 40));
    EXPECT_TRUE (quillmere::test::containsColour (image, { 12 + titleWidth, 6, 200, 13 }, quillmere::colours::captionText, 40));
}

TEST (UpdateNotice, ButtonsOpenTheirAddressesWithTheHomePageAsFallback)
{
    struct Case
    {
        const char* name;
        Release release;
        juce::String download, whatsNew;
    };

    // Download tries the windows address, then the page, then the home page; what's new tries the
    // page, then the home page. An address without a host counts as absent.
    const Case cases[] = {
        { "every address", full, full.windows, full.page },
        { "page only", { "1.1.0", full.page, {}, {} }, full.page, full.page },
        { "mac only: never opened here", { "1.1.0", {}, full.mac, {} }, QUILLMERE_HOMEPAGE, QUILLMERE_HOMEPAGE },
        { "no address", { "1.1.0", {}, {}, {} }, QUILLMERE_HOMEPAGE, QUILLMERE_HOMEPAGE },
        // Addresses that pass the sanitising rule but name no host: the opener would refuse them.
        { "no host", { "1.1.0", "https://", {}, "https:///Quillmere.exe" }, QUILLMERE_HOMEPAGE, QUILLMERE_HOMEPAGE },
    };

    quillmere::test::FakeXdgOpen opener;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShownNotice shown (c.release);

        for (auto [button, expected] : { std::pair { &shown.notice.getDownloadButton(), c.download },
                                         std::pair { &shown.notice.getWhatsNewButton(), c.whatsNew } })
        {
            // Drops what the previous click recorded, so the arguments read below belong to this
            // click.
            opener.forget();
            button->triggerClick();
            // triggerClick posts a message instead of clicking at once; without pumping, nothing
            // would have been opened yet.
            quillmere::test::pumpPendingMessages();
            EXPECT_EQ (opener.waitForArguments(), juce::StringArray (expected)) << button->getName();
        }

        // Opening an address leaves the banner up.
        EXPECT_TRUE (shown.notice.isVisible());
    }
}

TEST (UpdateNotice, CloseHidesTheBannerAndReportsTheVersion)
{
    ShownNotice shown (full);
    juce::StringArray skipped;

    // Without a handler it only hides.
    shown.notice.skipThisVersion();
    EXPECT_FALSE (shown.notice.isVisible());

    // A skipped release can be shown again: the notice itself keeps no memory of the skip.
    shown.notice.showRelease (full);
    shown.notice.onSkipVersion = [&] (const juce::String& version) { skipped.add (version); };
    shown.notice.getCloseButton().triggerClick();
    quillmere::test::pumpPendingMessages();
    EXPECT_FALSE (shown.notice.isVisible());
    // One click reports once, with the version of the release on show.
    EXPECT_EQ (skipped, juce::StringArray ("1.1.0"));
}
