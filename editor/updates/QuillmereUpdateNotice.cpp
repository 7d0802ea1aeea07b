/*
 * Draws the update banner, lays out its three buttons and carries out their actions. The layout
 * hands out width from the right edge leftwards, and painting reads the resulting position of the
 * leftmost button to learn how much room the text has. A stored copy of the release feeds the
 * title, the addresses to open and the version reported on closing. Opening an address leaves the
 * banner up; only closing it hides it.
 */
#include "editor/updates/QuillmereUpdateNotice.h"

#include "editor/look/EditorFont.h"
#include "editor/look/Skins.h"
#include "platform/SystemOpener.h"

namespace
{
constexpr int inset = 3;
constexpr int buttonGap = 4;
constexpr int downloadWidth = 88;
constexpr int whatsNewWidth = 96;

// Only sanitised addresses reach here. One that was emptied, or that the opener would refuse (the
// sanitising rule lets "https://" with no host through), opens the maker's home page instead, so a
// click always opens something.
void openAddress (const juce::String& address)
{
    const auto usable = quillmere::platform::isOpenableTarget (address);
    quillmere::platform::openInSystemProgram (usable ? address : juce::String (QUILLMERE_HOMEPAGE));
}
} // namespace

// Nothing here hides the banner: a JUCE component starts invisible. A parent that adds it with
// addAndMakeVisible would therefore show it before there is a release to name. The buttons are
// made visible at once, but appear only together with the banner.
QuillmereUpdateNotice::QuillmereUpdateNotice()
{
    closeButton.setButtonText (juce::String::fromUTF8 ("\xc3\x97"));

    for (auto* button : { &downloadButton, &whatsNewButton, &closeButton })
    {
        button->setComponentID ("presetAction");
        button->setLookAndFeel (&lookAndFeel);
        button->setColour (juce::TextButton::textColourOffId, quillmere::colours::creamText);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    // Has to follow the loop, which gives all three buttons the cream text colour.
    downloadButton.setColour (juce::TextButton::textColourOffId, SkinPalette::accent);

    downloadButton.setTooltip ("Download the installer for this computer. Free update: install it over this version");
    whatsNewButton.setTooltip (juce::String ("What's new, on ") + QUILLMERE_WEBSITE_NAME);
    closeButton.setTooltip ("Skip this version");

    downloadButton.onClick = [this] { openDownload(); };
    whatsNewButton.onClick = [this] { openReleasePage(); };
    closeButton.onClick = [this] { skipThisVersion(); };
}

// JUCE expects no component to be using a look-and-feel when it is deleted, so the buttons let go
// of the member first.
QuillmereUpdateNotice::~QuillmereUpdateNotice()
{
    for (auto* button : { &downloadButton, &whatsNewButton, &closeButton })
        button->setLookAndFeel (nullptr);
}

void QuillmereUpdateNotice::showRelease (const quillmere::updates::Release& releaseToShow)
{
    release = releaseToShow;
    setVisible (true);
    // Becoming visible does not trigger a layout, and a banner that is already showing gets a new
    // title without any change of size, so both layout and repaint are asked for here.
    resized();
    repaint();
}

void QuillmereUpdateNotice::resized()
{
    const auto height = juce::jmax (0, getHeight() - 2 * inset);
    auto left = juce::jmax (0, getWidth() - 2 * inset);
    // The free strip runs from inset to right, so right == inset + left holds after each step. At
    // 600 x 30 the close button takes 30 px (x 567), download 88 (x 475) and what's new 96 (x
    // 375).
    auto right = inset + left;

    // Each button takes its width from the right, as far as the width still left allows.
    const auto takeFromRight = [&] (juce::Component& button, int width)
    {
        const auto taken = juce::jmin (width, left);
        right -= taken;
        left -= taken;
        button.setBounds (right, inset, taken, height);
    };
    const auto skipGap = [&]
    {
        const auto gap = juce::jmin (buttonGap, left);
        right -= gap;
        left -= gap;
    };

    // The order decides who suffers when space is short: the close button is served first, and the
    // what's new button is the first to shrink, down to zero width.
    takeFromRight (closeButton, height + 6);
    skipGap();
    takeFromRight (downloadButton, downloadWidth);
    skipGap();
    takeFromRight (whatsNewButton, whatsNewWidth);
}

juce::String QuillmereUpdateNotice::getTitleText() const
{
    return "QUILLMERE " + release.version + " IS AVAILABLE";
}

juce::String QuillmereUpdateNotice::getSecondLineText()
{
    return "Free update: install it over this version.";
}

void QuillmereUpdateNotice::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // The half-pixel offset centres the outline on the edge pixels, so that the component's bounds
    // do not cut half of it away.
    const juce::Rectangle<float> frame (0.5f, 0.5f, float (juce::jmax (0, w - 1)), float (juce::jmax (0, h - 1)));

    g.setColour (juce::Colour (0xf7171a1b));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (SkinPalette::accent);
    g.drawRoundedRectangle (frame, 5.0f, 1.2f);

    const auto buttonsStart = whatsNewButton.getX();
    const auto left = juce::jmin (12, buttonsStart - 10);
    // Text starts at x 12 and ends 10 px before the buttons, hence 22. With the buttons starting
    // at 375 that leaves 353 px, up to x 365.
    const auto available = juce::jmax (0, buttonsStart - 22);
    const auto textHeight = juce::jmax (0, h);

    const auto titleFont = quillmere::editorFont (11.0f);
    const auto title = getTitleText();
    // The 14 px separate the title from the second line. A title 180 px wide takes 194, leaving
    // 159 of 353 for the second line; a title that needs everything leaves it none.
    const auto titleWidth = juce::jmin (available, juce::roundToInt (titleFont.getStringWidthFloat (title)) + 14);
    g.setFont (titleFont);
    g.setColour (SkinPalette::accent);
    g.drawText (title, left, 0, titleWidth, textHeight, juce::Justification::centredLeft, false);

    g.setFont (quillmere::editorFont (10.0f));
    g.setColour (quillmere::colours::captionText);
    g.drawFittedText (getSecondLineText(), left + titleWidth, 0, available - titleWidth, textHeight,
                      juce::Justification::centredLeft, 1, 0.8f);
}

void QuillmereUpdateNotice::openDownload()
{
    openAddress (release.getDownloadUrl());
}

void QuillmereUpdateNotice::openReleasePage()
{
    openAddress (release.page);
}

void QuillmereUpdateNotice::skipThisVersion()
{
    // Hidden before the callback runs, so a callback that shows another release is not undone. The
    // release itself is kept, which leaves its version valid for the call.
    setVisible (false);

    if (onSkipVersion)
        onSkipVersion (release.version);
}
