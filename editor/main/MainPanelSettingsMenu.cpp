/*
 * Draws the gear button and runs the settings menu behind it. showSettingsMenu builds the menu
 * with the ticks of the moment and returns at once; the chosen id arrives later in
 * handleSettingsMenuResult. That method sends skins and the update check to callbacks set from
 * outside the panel, CPU mode to the processor, and the rest to the settingsMenu helpers or to the
 * pack chooser.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/look/Skins.h"
#include "editor/main/SettingsMenu.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <cmath>

void QuillmereSettingsButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    const auto width = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const auto height = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    // Starting at half a pixel puts the thin outline in the middle of a pixel row, where it stays
    // sharp.
    const juce::Rectangle<float> area (0.5f, 0.5f, width, height);

    // Pressed is tested first, because a pressed button is usually hovered as well.
    const auto lift = shouldDrawButtonAsDown ? 0.18f : (shouldDrawButtonAsHighlighted ? 0.1f : 0.04f);
    g.setGradientFill (juce::ColourGradient (quillmere::colours::controlBackground.brighter (lift), 0.0f, 0.5f,
                                             juce::Colour (0xff232525), 0.0f, height + 0.5f, false));
    g.fillRoundedRectangle (area, 3.0f);

    g.setColour (quillmere::colours::controlOutline);
    g.drawRoundedRectangle (area, 3.0f, 0.9f);

    // Eight flat teeth, the first at the top, drawn clockwise round a hole.
    const auto centreX = width * 0.5f + 0.5f;
    const auto centreY = height * 0.5f + 0.5f;
    constexpr int points = 32;
    juce::Path gear;

    for (int i = 0; i < points; ++i)
    {
        const auto angle = (float) i * juce::MathConstants<float>::twoPi / (float) points;
        // Every four points make one tooth: two on the outer radius, two on the inner one, so 32
        // points give eight. Points are 11.25 degrees apart. The radii are fixed, so the gear does
        // not scale with the button.
        const auto radius = (i % 4 == 1 || i % 4 == 2) ? 7.5f : 5.6f;
        // Sine for x and minus cosine for y make angle 0 point up and growing angles turn
        // clockwise, since y runs downwards on screen.
        const juce::Point<float> point (centreX + radius * std::sin (angle), centreY - radius * std::cos (angle));

        if (i == 0)
            gear.startNewSubPath (point);
        else
            gear.lineTo (point);
    }

    gear.closeSubPath();
    gear.addEllipse (centreX - 2.4f, centreY - 2.4f, 4.8f, 4.8f);
    // Even-odd filling leaves the circle inside the gear empty; this is what makes it a hole.
    gear.setUsingNonZeroWinding (false);

    g.setColour (shouldDrawButtonAsHighlighted ? SkinPalette::highlight : SkinPalette::accent);
    g.fillPath (gear);
}

void QuillmereMainPanel::showSettingsMenu()
{
    namespace settingsMenu = quillmere::settingsMenu;

    // The menu may answer after the panel is gone (a skin change rebuilds it, the editor closes).
    const juce::Component::SafePointer<QuillmereMainPanel> panel (this);
    settingsMenu::build (settingsMenu::readTicks (processor))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton),
                        [panel] (int id)
                        {
                            if (panel != nullptr)
                                panel->handleSettingsMenuResult (id);
                        });
}

void QuillmereMainPanel::handleSettingsMenuResult (int id)
{
    namespace settingsMenu = quillmere::settingsMenu;

    // Skins take a run of ids whose length is known only at run time, so they cannot be case
    // labels. The first skin's id gives index 0, and the upper end is excluded.
    if (id >= settingsMenu::firstSkin && id < settingsMenu::firstSkin + quillmere::getNumSkins())
    {
        // The editor saves the skin and rebuilds its panels later, which deletes this one.
        if (onSkinChosen)
            onSkinChosen (id - settingsMenu::firstSkin);

        return;
    }

    switch (id)
    {
        // Both modes share one call: the comparison gives true for cpuFriendly and false for
        // fullQuality.
        case settingsMenu::fullQuality:
        case settingsMenu::cpuFriendly:
            processor.setCpuFriendly (id == settingsMenu::cpuFriendly);
            break;

        case settingsMenu::visitWebsite:
            settingsMenu::visitMakerWebsite();
            break;

        case settingsMenu::installPresetPack:
            chooseAndInstallPresetPack();
            break;

        case settingsMenu::openPresetFolder:
            settingsMenu::openPresetsFolder();
            break;

        case settingsMenu::checkForUpdatesNow:
            if (onCheckForUpdates)
                onCheckForUpdates();
            break;

        case settingsMenu::checkForUpdatesAutomatically:
            settingsMenu::toggleAutomaticUpdateChecks();
            break;

        // A menu closed without a choice answers 0 and ends here.
        default:
            break;
    }
}
