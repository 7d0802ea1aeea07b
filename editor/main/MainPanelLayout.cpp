/*
 * Places the main panel's children and paints the case, frames and accent lines behind them.
 * resized() and paint() share no constants: both spell out the same design-unit grid as literals,
 * so moving a section means changing its numbers in both. The effects rows, for example, start at
 * 88 + 92 * k in each method. Rows of similar controls are laid out by index, which ties the
 * positions to the order in which the builder methods fill the member arrays. A parent paints
 * before its children, so what paint() draws ends up beneath the controls.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/paint/PaintHelpers.h"
#include "editor/look/Skins.h"
#include "editor/main/QuillmereChordKeyboard.h"

// Every child sits at fixed design-unit bounds; the editor scales the panel as a whole.

namespace
{
// The knob rows of the effects column: count knobs sharing 212 units from x 941.
void layoutKnobRow (juce::Slider* sliders, juce::Label* labels, int count, int y)
{
    // Also keeps the division below from dividing by zero.
    if (count <= 0)
        return;

    // Whole-number division: four knobs get 53 units each, three get 70 and leave 2 units unused
    // at the right.
    const auto width = 212 / count;

    for (int i = 0; i < count; ++i)
    {
        const auto x = 941 + i * width;
        labels[i].setBounds (x, y + 31, width, 12);
        sliders[i].setBounds (x, y + 42, width, 43);
    }
}

// alpha runs from 0 to 255, so 117 is about 46 % opaque. The cast picks JUCE's byte overload
// instead of the float one, which takes 0 to 1; a value outside the byte range would wrap round.
juce::Colour withAlpha (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}

// Filled as a rectangle, so a height of 1 covers exactly one unit from y downwards, where a
// stroked line would be centred on y. The colour stays set on g afterwards.
void fillLine (juce::Graphics& g, juce::Colour colour, float x, float y, float width, float height)
{
    g.setColour (colour);
    g.fillRect (x, y, width, height);
}

void drawRaisedBox (juce::Graphics& g, float x, float y, float width, float height)
{
    quillmere::drawRaisedPanel (g, { x, y, width, height });
}

void drawInset (juce::Graphics& g, float x, float y, float width, float height)
{
    quillmere::drawSectionPanel (g, { x, y, width, height });
}
} // namespace

void QuillmereMainPanel::resized()
{
    // Preset bar.
    presetsCaption.setBounds (780, 3, 340, 10);
    previousPresetButton.setBounds (718, 14, 28, 25);
    nextPresetButton.setBounds (749, 14, 28, 25);
    presetBox.setBounds (780, 14, 172, 25);
    favouriteButton.setBounds (953, 15, 25, 23);
    saveButton.setBounds (982, 14, 58, 25);
    saveAsButton.setBounds (1046, 14, 78, 25);
    settingsButton.setBounds (1130, 14, 28, 25);

    // Section captions.
    oscillatorsTitle.setBounds (24, 57, 110, 22);
    scopeTitle.setBounds (548, 57, 100, 22);
    lfoTitle.setBounds (708, 58, 160, 20);
    effectsTitle.setBounds (940, 58, 216, 20);
    chordsTitle.setBounds (24, 361, 110, 22);
    filterAmpTitle.setBounds (366, 360, 110, 22);
    performanceTitle.setBounds (708, 362, 194, 20);
    sequencerTitle.setBounds (21, 663, 68, 20);
    masterEqTitle.setBounds (708, 665, 208, 19);
    masterOutputTitle.setBounds (1004, 665, 156, 19);

    // Oscillators: seven knob columns; every row's captions share the header line.
    for (size_t n = 0; n < 4; ++n)
    {
        // Row offset of 64 units, the same step as the colour bars and separators in paint().
        const auto r = 64 * (int) n;
        oscillatorLabels[n].setBounds (24, 88 + r, 64, 20);
        oscillatorPowerButtons[n].setBounds (24, 114 + r, 24, 24);
        waveformBoxes[n].setBounds (52, 113 + r, 36, 26);

        // The tuning arrays are flat, three entries per oscillator: n = 2 uses entries 6, 7 and 8.
        // The other arrays hold one entry per oscillator.
        juce::Slider* knobs[] = { &tuningKnobs[3 * n], &tuningKnobs[3 * n + 1], &tuningKnobs[3 * n + 2], &levelKnobs[n],
                                  &panKnobs[n], &fmKnobs[n], &unisonKnobs[n] };
        juce::Label* captions[] = { &tuningCaptions[3 * n], &tuningCaptions[3 * n + 1], &tuningCaptions[3 * n + 2],
                                    &levelCaptions[n], &panCaptions[n], &fmCaptions[n], &unisonCaptions[n] };

        for (int i = 0; i < 7; ++i)
        {
            // Seven columns 57 units apart: the last runs from 456 to 512, where the header
            // underline in paint() ends too.
            knobs[i]->setBounds (114 + 57 * i, 87 + r, 56, 58);
            captions[i]->setBounds (114 + 57 * i, 64, 56, 14);
        }
    }

    oscilloscope.setBounds (548, 88, 124, 244);

    // LFOs.
    for (size_t k = 0; k < 3; ++k)
    {
        // The step of 87 matches the insets in paint(), which are 84 tall and so leave a gap of 3.
        const auto d = 87 * (int) k;
        lfoTitles[k].setBounds (714, 83 + d, 142, 18);
        lfoPowerButtons[k].setBounds (876, 82 + d, 20, 20);
        lfoWaveBoxes[k].setBounds (714, 103 + d, 76, 22);
        lfoTargetBoxes[k].setBounds (794, 103 + d, 104, 22);
        lfoRateCaptions[k].setBounds (714, 129 + d, 34, 13);
        lfoRateFaders[k].setBounds (746, 127 + d, 152, 17);
        lfoDepthCaptions[k].setBounds (714, 146 + d, 34, 13);
        lfoDepthFaders[k].setBounds (746, 144 + d, 152, 17);
    }

    // Effects: six rows of 92 units from y 88.
    juce::ToggleButton* effectSwitches[] = { &reverbPowerButton,        &delayPowerButton,         &chorusPowerButton,
                                             &effectRowPowerButtons[0], &effectRowPowerButtons[1], &effectRowPowerButtons[2] };

    // k follows the order of effectSwitches, and effectTitles has to be filled in that order too.
    for (int k = 0; k < 6; ++k)
    {
        const auto y = 88 + 92 * k;
        effectTitles[(size_t) k].setBounds (946, 94 + 92 * k, 80, 18);
        effectSwitches[k]->setBounds (1128, y + 3, 24, 24);
    }

    // The three type boxes sit 3 units below the tops of rows 0, 1 and 5, level with the power
    // buttons: 88 + 3, 180 + 3 and 548 + 3. The other rows have no box.
    reverbTypeBox.setBounds (1004, 91, 113, 24);
    delayTimeBox.setBounds (1004, 183, 113, 24);
    driveTypeBox.setBounds (1004, 551, 113, 24);

    layoutKnobRow (reverbKnobs.data(), reverbCaptions.data(), 3, 88);
    layoutKnobRow (delayKnobs.data(), delayCaptions.data(), 3, 180);
    layoutKnobRow (chorusKnobs.data(), chorusCaptions.data(), 3, 272);
    layoutKnobRow (effectRowKnobs[0].data(), effectRowCaptions[0].data(), 4, 364);
    layoutKnobRow (effectRowKnobs[1].data(), effectRowCaptions[1].data(), 4, 456);
    // Three, not four: buildEffectsSection never sets up this row's last knob, so it gets no
    // bounds either.
    layoutKnobRow (effectRowKnobs[2].data(), effectRowCaptions[2].data(), 3, 548);

    // Chords.
    chordPowerButton.setBounds (306, 359, 24, 24);
    chordTypeBox.setBounds (24, 394, 150, 26);

    // With no keyboard present its place stays empty; one created later needs bounds from another
    // resized().
    if (chordKeyboard != nullptr)
        chordKeyboard->setBounds (24, 430, 306, 168);

    chordHint.setBounds (24, 604, 306, 32);

    // Filter and amp.
    filterPowerButton.setBounds (648, 359, 24, 24);
    filterModeBox.setBounds (480, 359, 160, 24);

    // The upper row mixes the first three filter knobs with three single ones. Entries 3 to 6 of
    // filterKnobs go to the envelope row further down.
    juce::Slider* filterRowKnobs[] = { &filterKnobs[0], &filterKnobs[1], &filterKnobs[2], &fatKnob, &keyTrackKnob, &velocityKnob };
    juce::Label* filterRowCaptions[] = { &filterCaptions[0], &filterCaptions[1], &filterCaptions[2],
                                         &fatCaption,        &keyTrackCaption,   &velocityCaption };

    for (int j = 0; j < 6; ++j)
    {
        filterRowKnobs[j]->setBounds (376 + 48 * j, 395, 46, 56);
        filterRowCaptions[j]->setBounds (376 + 48 * j, 451, 46, 12);
    }

    filterEnvelopeTitle.setBounds (378, 470, 200, 13);
    filterEnvelopeAnalogButton.setBounds (608, 468, 56, 16);
    ampEnvelopeTitle.setBounds (378, 557, 200, 13);
    ampEnvelopeAnalogButton.setBounds (608, 555, 56, 16);

    for (size_t k = 0; k < 4; ++k)
    {
        const auto x = 378 + 72 * (int) k;
        // The filter envelope shares the filter arrays, offset by 3, while the amp envelope has
        // arrays of its own; both use the same four columns.
        filterKnobs[3 + k].setBounds (x, 483, 58, 56);
        filterCaptions[3 + k].setBounds (x, 539, 58, 12);
        ampEnvelopeKnobs[k].setBounds (x, 570, 58, 56);
        ampEnvelopeCaptions[k].setBounds (x, 626, 58, 12);
    }

    // Performance.
    for (size_t k = 0; k < 4; ++k)
    {
        // Rows step by 65, like the performance insets in paint(), which are 62 tall.
        const auto e = 65 * (int) k;
        performanceTitles[k].setBounds (714, 387 + e, 110, 16);
        performanceSubCaptions[k].setBounds (714, 408 + e, 110, 22);
        performanceKnobs[k].setBounds (840, 387 + e, 56, 56);
    }

    driftPowerButton.setBounds (806, 386, 20, 20);
    // This box and the next lie over the sub-caption areas of rows 2 and 3, whose sub-caption text
    // is empty.
    modWheelTargetBox.setBounds (714, 542, 112, 24);
    playModeBox.setBounds (714, 607, 112, 24);

    // Sequencer: the settings row, then five rows of sixteen steps.
    sequencerPowerButton.setBounds (88, 661, 29, 24);

    // Caption and box have separate indices because caption 3 belongs to the swing fader, which
    // has no box. From there on the two differ by one: caption 4 goes with box 3, caption 5 with
    // box 4.
    struct Setting
    {
        size_t caption, box;
        int x, captionWidth, boxWidth;
    };

    static const Setting settings[] = { { 0, 0, 124, 38, 38 }, { 1, 1, 168, 34, 66 }, { 2, 2, 240, 44, 48 },
                                        { 4, 3, 294, 34, 38 }, { 5, 4, 338, 50, 94 } };

    for (const auto& setting : settings)
    {
        sequencerCaptions[setting.caption].setBounds (setting.x, 661, setting.captionWidth, 11);
        sequencerSettingBoxes[setting.box].setBounds (setting.x, 672, setting.boxWidth, 21);
    }

    // Unlike the other settings, swing has its caption to the left of the control: it ends at 484,
    // where the fader begins.
    sequencerCaptions[3].setBounds (438, 663, 46, 22);
    swingFader.setBounds (484, 659, 146, 30);
    randomiseAllButton.setBounds (636, 662, 28, 28);

    // Tables rather than a formula, since the step rows have different heights and gaps. Both
    // follow the row tops 717, 757, 789, 819 and 851 used below, so move them together.
    static const int rowCaptionY[] = { 720, 756, 789, 821, 853 };
    static const int rowDiceY[] = { 718, 756, 789, 820, 852 };

    for (size_t r = 0; r < 5; ++r)
    {
        // The first six captions belong to the settings row; the five step rows use 6 to 10.
        sequencerCaptions[6 + r].setBounds (15, rowCaptionY[r], 27, 17);
        randomiseRowButtons[r].setBounds (636, rowDiceY[r], 28, 23);
    }

    for (size_t k = 0; k < 16; ++k)
    {
        // Steps are 32 wide with gaps of 4. The dividers in paint() stand in the middle of every
        // fourth gap: step 3 ends at 186, step 4 starts at 190 and the line is at 188.
        const auto x = 46 + 36 * (int) k;
        stepButtons[k].setBounds (x, 717, 32, 35);
        stepPitchBoxes[k].setBounds (x, 757, 32, 22);
        stepOctaveBoxes[k].setBounds (x, 789, 32, 22);
        stepVelocityBars[k].setBounds (x, 819, 32, 24);
        stepGateBars[k].setBounds (x, 851, 32, 24);
    }

    // Master EQ and master output.
    masterEqPowerButton.setBounds (940, 662, 24, 24);
    eqGraph.setBounds (708, 690, 264, 112);

    for (size_t k = 0; k < 6; ++k)
    {
        // Six columns of 44 make 264, the exact width of the graph above them.
        const auto x = 708 + 44 * (int) k;
        eqCaptions[k].setBounds (x, 806, 44, 11);
        eqKnobs[k].setBounds (x, 816, 44, 56);
    }

    masterOutputKnob.setBounds (1006, 694, 105, 122);
    panicButton.setBounds (1013, 830, 92, 30);
    outputMeter.setBounds (1113, 690, 45, 182);
}

// Works from back to front: case, face plate, logo and screws, then the section frames with their
// lines. Later fills cover earlier ones, so the order matters. Heights of the case and plate
// follow the panel, but most horizontal positions are literals; the plate runs from 10 to 1170,
// which is centred at a panel width of 1180.
void QuillmereMainPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Leaves 4 units on either side, and jmax stops a very small panel from giving a negative
    // size.
    const auto caseWidth = juce::jmax (w - 8.0f, 0.0f);
    const auto caseHeight = juce::jmax (h - 8.0f, 0.0f);

    g.fillAll (juce::Colour (0xff080909));

    // The wooden case and its edge.
    g.setColour (juce::Colour (0xff030404));
    // Same size as the wood but 2 units lower, so a dark edge shows beneath it.
    g.fillRoundedRectangle (4.0f, 6.0f, caseWidth, caseHeight, 10.0f);

    // Both ends have x = 4, which makes the gradient vertical; the added colours sit at fractions
    // of its length.
    juce::ColourGradient wood (juce::Colour (0xff754b38), 4.0f, 4.0f, juce::Colour (0xff3b251d), 4.0f, h - 4.0f, false);
    wood.addColour (0.22, juce::Colour (0xff8d5b43));
    wood.addColour (0.49, juce::Colour (0xff603c2c));
    wood.addColour (0.77, juce::Colour (0xff704832));
    g.setGradientFill (wood);
    g.fillRoundedRectangle (4.0f, 4.0f, caseWidth, caseHeight, 10.0f);

    g.setColour (juce::Colour ((juce::uint8) 0xbd, (juce::uint8) 0x8a, (juce::uint8) 0x67, (juce::uint8) 158));
    // A stroke is centred on its outline. Starting 0.6 inside the case keeps the 1.1 wide line
    // within the wood.
    g.drawRoundedRectangle (4.6f, 4.6f, juce::jmax (w - 8.0f - 1.2f, 0.0f), juce::jmax (h - 8.0f - 1.2f, 0.0f), 10.0f, 1.1f);

    // Grain for the top, left, right and bottom borders. Some strips reach under the face plate,
    // which is painted afterwards and hides the overlap.
    quillmere::drawWoodGrain (g, { 14.0f, 5.0f, 1152.0f, 42.0f }, 0.24f);
    quillmere::drawWoodGrain (g, { 5.0f, 49.0f, 8.0f, h - 67.0f }, 0.18f);
    quillmere::drawWoodGrain (g, { 1167.0f, 49.0f, 8.0f, h - 67.0f }, 0.18f);
    quillmere::drawWoodGrain (g, { 14.0f, h - 11.0f, 1152.0f, 6.0f }, 0.2f);

    // The metal face plate.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9b9a91), 10.0f, 46.0f, juce::Colour (0xff414548), 10.0f, h - 10.0f, false));
    g.fillRoundedRectangle (10.0f, 46.0f, 1160.0f, h - 56.0f, 5.0f);
    g.setColour (juce::Colour (0xff171a1b));
    // Inset by 2 units, so the lighter gradient stays visible as a metal rim.
    g.fillRoundedRectangle (12.0f, 48.0f, 1156.0f, juce::jmax (h - 60.0f, 0.0f), 4.0f);
    fillLine (g, juce::Colour ((juce::uint8) 0xd5, (juce::uint8) 0xcd, (juce::uint8) 0xbd, (juce::uint8) 51), 14.0f, 48.0f, 1152.0f, 1.0f);

    quillmere::drawLogoText (g, tintedLogoImage);

    for (auto centre : { juce::Point<float> (10.0f, 10.0f), juce::Point<float> (1170.0f, 10.0f),
                         juce::Point<float> (10.0f, h - 8.0f), juce::Point<float> (1170.0f, h - 8.0f) })
        quillmere::drawScrew (g, centre);

    // Opaque here; each use lowers the alpha through withAlpha.
    const juce::Colour separator ((juce::uint8) 0xc5, (juce::uint8) 0xbb, (juce::uint8) 0xa8, (juce::uint8) 255);

    // Oscillators: the caption underline, row separators and a colour bar per row.
    drawRaisedBox (g, 12.0f, 52.0f, 512.0f, 292.0f);
    fillLine (g, withAlpha (SkinPalette::accent, 117), 24.0f, 81.0f, 488.0f, 1.0f);

    for (int n = 0; n < 4; ++n)
    {
        const auto y = 84.0f + 64.0f * (float) n;

        // The first row needs no separator, as the caption underline at 81 already lies above it.
        if (n >= 1)
            fillLine (g, withAlpha (separator, 36), 24.0f, y - 2.0f, 488.0f, 1.0f);

        g.setColour (withAlpha (SkinPalette::oscillatorColours[(size_t) n], 217));
        g.fillRoundedRectangle (16.0f, y + 6.0f, 3.0f, 50.0f, 1.5f);
    }

    drawRaisedBox (g, 12.0f, 356.0f, 330.0f, 292.0f);
    fillLine (g, withAlpha (SkinPalette::accent2, 117), 24.0f, 385.0f, 306.0f, 1.0f);

    drawRaisedBox (g, 536.0f, 52.0f, 148.0f, 292.0f);
    fillLine (g, withAlpha (SkinPalette::accent, 117), 548.0f, 81.0f, 124.0f, 1.0f);

    drawRaisedBox (g, 696.0f, 52.0f, 218.0f, 292.0f);

    for (int k = 0; k < 3; ++k)
    {
        drawInset (g, 708.0f, 80.0f + 87.0f * (float) k, 194.0f, 84.0f);
        fillLine (g, withAlpha (SkinPalette::accent4, 153), 715.0f, 81.0f + 87.0f * (float) k, 28.0f, 1.0f);
    }

    drawRaisedBox (g, 354.0f, 356.0f, 330.0f, 292.0f);
    drawInset (g, 366.0f, 390.0f, 306.0f, 252.0f);
    fillLine (g, withAlpha (separator, 56), 378.0f, 467.0f, 282.0f, 1.0f);
    fillLine (g, withAlpha (separator, 56), 378.0f, 554.0f, 282.0f, 1.0f);

    drawRaisedBox (g, 926.0f, 52.0f, 242.0f, 596.0f);
    // Same order as the effects rows, and the same colours buildEffectsSection gives their knobs.
    const juce::Colour effectColours[] = { SkinPalette::accent,  SkinPalette::accent2, SkinPalette::accent4,
                                           SkinPalette::accent3, SkinPalette::accent,  SkinPalette::accent2 };

    for (int k = 0; k < 6; ++k)
    {
        drawInset (g, 938.0f, 88.0f + 92.0f * (float) k, 218.0f, 86.0f);
        fillLine (g, withAlpha (effectColours[k], 153), 945.0f, 89.0f + 92.0f * (float) k, 34.0f, 1.0f);
    }

    drawRaisedBox (g, 696.0f, 356.0f, 218.0f, 292.0f);
    // Matches groupColours in buildPerformanceSection, entry by entry.
    const juce::Colour performanceColours[] = { SkinPalette::accent, SkinPalette::accent2, SkinPalette::accent4, SkinPalette::accent3 };

    for (int k = 0; k < 4; ++k)
    {
        drawInset (g, 708.0f, 384.0f + 65.0f * (float) k, 194.0f, 62.0f);
        fillLine (g, withAlpha (performanceColours[k], 153), 715.0f, 385.0f + 65.0f * (float) k, 28.0f, 1.0f);
    }

    drawRaisedBox (g, 12.0f, 660.0f, 672.0f, 224.0f);
    fillLine (g, withAlpha (SkinPalette::accent, 117), 22.0f, 700.0f, 652.0f, 1.0f);
    const juce::Colour divider ((juce::uint8) 0xb8, (juce::uint8) 0xa7, (juce::uint8) 0x8c, (juce::uint8) 76);

    for (auto x : { 188.0f, 332.0f, 476.0f })
        fillLine (g, divider, x, 710.0f, 1.0f, 166.0f);

    drawRaisedBox (g, 696.0f, 660.0f, 288.0f, 224.0f);
    drawInset (g, 708.0f, 690.0f, 264.0f, 182.0f);

    drawRaisedBox (g, 996.0f, 660.0f, 172.0f, 224.0f);
    drawInset (g, 1004.0f, 690.0f, 156.0f, 182.0f);
}
