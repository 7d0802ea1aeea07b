/*
 * Lays out the strip's controls, turns wheel positions into MIDI numbers for the processor and
 * hands the user's toggle and size choices to the owner through callbacks. The wheels post to the
 * processor's pending values and read its published ones, and the keyboard works on its note
 * state, so the processor must outlive the panel. The panel's timer drives the redrawing of keys.
 * A change of visibility must come before the owner's resize, because the layout reads the flag.
 */
#include "editor/keyboard/QuillmereKeyboardPanel.h"

#include "editor/look/ControlStyling.h"
#include "editor/look/Skins.h"
#include "editor/paint/PaintHelpers.h"
#include "engine/QuillmereSynthAudioProcessor.h"

namespace quillmere
{
// Scaling by 8191 around 8192 keeps the rest position exactly on the MIDI centre: -1 gives 1, 0
// gives 8192, 0.5 gives 12288 and 1 gives 16383.
int pitchWheelMidiValue (float position)
{
    return juce::jlimit (0, 16383, juce::roundToInt (position * 8191.0f) + 8192);
}

// Half way, 0.5 gives 63.5 and rounds to 64; positions outside 0..1 stop at 0 or 127.
int modWheelMidiValue (float position)
{
    return juce::jlimit (0, 127, juce::roundToInt (position * 127.0f));
}
} // namespace quillmere

namespace
{
// A MIDI note number, labelled C1 because the constructor gives middle C (note 60) octave 3.
constexpr int lowestShownKey = 36;
} // namespace

QuillmereKeyboardPanel::QuillmereKeyboardPanel (QuillmereSynthAudioProcessor& processor)
    : keyboard (processor.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      pitchWheel (true, &processor.pitchWheelValue,
                  [&processor] (float position) { processor.pendingPitchWheel.exchange (quillmere::pitchWheelMidiValue (position)); }),
      modWheel (false, &processor.modWheelValue,
                [&processor] (float position) { processor.pendingModWheel.exchange (quillmere::modWheelMidiValue (position)); })
{
    // Added without being shown; the setKeyboardVisible call further down shows the wheels,
    // captions and keyboard together.
    addChildComponent (pitchWheel);
    addChildComponent (modWheel);

    for (auto* caption : { &pitchCaption, &modCaption })
    {
        quillmere::styleCaption (*caption, 8.0f);
        addChildComponent (*caption);
    }
    pitchCaption.setText ("PITCH", juce::dontSendNotification);
    modCaption.setText ("MOD", juce::dontSendNotification);

    keyboard.setLookAndFeel (&lookAndFeel);
    keyboard.setAvailableRange (0, 127);
    keyboard.setOctaveForMiddleC (3);
    // The second argument makes the velocity depend on how far down the key the mouse strikes,
    // with 0.85 as its top.
    keyboard.setVelocity (0.85f, true);
    keyboard.setWantsKeyboardFocus (false);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffe9e0cf));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff1b1c1c));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff6d665c));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, SkinPalette::accent.withAlpha (0.3f));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, SkinPalette::accent2.withAlpha (0.85f));
    keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, juce::Colour (0xff5b5248));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x66000000));
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonBackgroundColourId, quillmere::colours::controlBackground);
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonArrowColourId, SkinPalette::accent);
    addChildComponent (keyboard);

    keyboardToggleButton.setLookAndFeel (&lookAndFeel);
    keyboardToggleButton.setTooltip ("Show or hide the on-screen keyboard");
    keyboardToggleButton.onClick = [this]
    {
        // The flag flips before the owner is told, so isKeyboardVisible() already gives the new
        // state when the callback picks a height.
        setKeyboardVisible (! keyboardVisible);
        if (onKeyboardToggled)
            onKeyboardToggled();
    };
    addAndMakeVisible (keyboardToggleButton);

    sizeLabel.setText ("SIZE", juce::dontSendNotification);
    quillmere::styleCaption (sizeLabel, 9.0f);
    sizeLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (sizeLabel);

    // Ids start at 1 because 0 means no selection: 1 is 70%, 4 is 100%.
    sizeBox.addItemList ({ "70%", "80%", "90%", "100%" }, 1);
    sizeBox.setTooltip ("Size of the Quillmere window");
    sizeBox.setColour (juce::ComboBox::backgroundColourId, quillmere::colours::controlBackground);
    sizeBox.setColour (juce::ComboBox::outlineColourId, quillmere::colours::controlOutline);
    sizeBox.setColour (juce::ComboBox::arrowColourId, SkinPalette::accent);
    sizeBox.setColour (juce::ComboBox::textColourId, quillmere::colours::creamText);
    sizeBox.setLookAndFeel (&lookAndFeel);
    sizeBox.onChange = [this]
    {
        // Id 3 gives 0.6 + 0.3 = 0.9. Id 0 stands for a percentage that is not in the list and is
        // not reported.
        if (onScaleChosen && sizeBox.getSelectedId() > 0)
            onScaleChosen (0.6f + 0.1f * float (sizeBox.getSelectedId()));
    };
    addAndMakeVisible (sizeBox);

    addChildComponent (updateNotice);

    // Also gives the toggle button its first text.
    setKeyboardVisible (true);

    // The keyboard's own 20 Hz poll of the note states woke the process at times of its own; the
    // panel polls it on the wheels' ticks instead, which the editor starts together with the
    // displays', so the poll shares their wake-ups. (The keyboard's timer is a private base of
    // it, which only an explicit conversion reaches.)
    ((juce::Timer&) keyboard).stopTimer();
    startTimer (QuillmereWheel::timerIntervalMs);
}

QuillmereKeyboardPanel::~QuillmereKeyboardPanel()
{
    stopTimer();
    // The controls hold plain references to a member of this panel, so they let go of it before
    // the members are destroyed.
    keyboard.setLookAndFeel (nullptr);
    keyboardToggleButton.setLookAndFeel (nullptr);
    sizeBox.setLookAndFeel (nullptr);
}

void QuillmereKeyboardPanel::timerCallback()
{
    // With the keyboard's own timer stopped, this call is what lights and clears keys for notes
    // that arrive from outside.
    keyboard.timerCallback();
}

void QuillmereKeyboardPanel::setKeyboardVisible (bool visible)
{
    keyboardVisible = visible;

    for (auto* part : std::initializer_list<juce::Component*> { &keyboard, &pitchWheel, &modWheel, &pitchCaption, &modCaption })
        part->setVisible (visible);

    keyboardToggleButton.setButtonText (visible ? "HIDE KEYBOARD" : "SHOW KEYBOARD");
}

void QuillmereKeyboardPanel::syncSizeChoice (float scale)
{
    // Inverts the id formula of sizeBox.onChange: 0.8 gives item 2. A scale of 0.85 lies 0.05 from
    // its nearest item, fails the test below and is shown as the text "85%".
    const auto item = juce::roundToInt ((scale - 0.6f) * 10.0f);

    if (item >= 1 && item <= 4 && std::abs (scale - (0.6f + 0.1f * float (item))) < 0.005f)
    {
        sizeBox.setSelectedId (item, juce::dontSendNotification);
        return;
    }

    // With the selection cleared, picking any item afterwards is a change of id, so it reaches
    // onChange.
    sizeBox.setSelectedId (0, juce::dontSendNotification);
    sizeBox.setText (juce::String (juce::roundToInt (scale * 100.0f)) + "%", juce::dontSendNotification);
}

void QuillmereKeyboardPanel::resized()
{
    keyboardToggleButton.setBounds (20, 9, 124, 18);
    sizeLabel.setBounds (1040, 9, 40, 18);
    sizeBox.setBounds (1086, 8, 66, 20);
    updateNotice.setBounds (getUpdateNoticeBounds());

    // At the hidden height of 34 the wheels would get a height of 34 - 56 = -22.
    if (! keyboardVisible)
        return;

    const auto w = getWidth(), h = getHeight();
    pitchWheel.setBounds (26, 34, 34, h - 56);
    modWheel.setBounds (70, 34, 34, h - 56);
    pitchCaption.setBounds (18, h - 20, 50, 12);
    modCaption.setBounds (62, h - 20, 50, 12);
    keyboard.setBounds (116, 32, w - 136, h - 42);
    // At a width of 1180 the keyboard is 1044 wide and 36 white keys of 28.3 take 1020 of it,
    // which leaves 24 for the scroll buttons.
    keyboard.setKeyWidth (float (w - 160) / 36.0f);

    // Only the first layout scrolls; later ones keep the key the user scrolled to.
    if (! lowestKeySet)
    {
        keyboard.setLowestVisibleKey (lowestShownKey);
        lowestKeySet = true;
    }
}

void QuillmereKeyboardPanel::paint (juce::Graphics& g)
{
    const auto w = float (getWidth()), h = float (getHeight());
    const auto stripWidth = juce::jmax (0.0f, w - 8.0f), stripHeight = juce::jmax (0.0f, h - 4.0f);

    g.fillAll (juce::Colour (0xff080909));

    juce::ColourGradient wood (juce::Colour (0xff754b38), 4.0f, 2.0f, juce::Colour (0xff3b251d), 4.0f, stripHeight + 2.0f, false);
    wood.addColour (0.5, juce::Colour (0xff603c2c));
    g.setGradientFill (wood);
    g.fillRoundedRectangle (4.0f, 2.0f, stripWidth, stripHeight, 8.0f);

    // Leaves a wooden frame around the raised panel, 8 wide at the sides and 6 at the top and
    // bottom.
    quillmere::drawRaisedPanel (g, { 12.0f, 8.0f, juce::jmax (0.0f, stripWidth - 16.0f), juce::jmax (0.0f, stripHeight - 12.0f) });
}
