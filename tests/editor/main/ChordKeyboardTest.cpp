#include "editor/main/QuillmereChordKeyboard.h"
#include "editor/look/Skins.h"
#include "GestureRecorder.h"
#include "tests/support/ParameterStateHelpers.h"

#include <gtest/gtest.h>

using quillmere::test::GestureRecorder;
using quillmere::test::rawValue;

namespace
{
constexpr int majorChord = 1;
constexpr int minorChord = 2;

class ChordKeyboard : public testing::Test
{
protected:
    QuillmereSynthAudioProcessor processor;
    QuillmereChordKeyboard keyboard { processor };

    void SetUp() override
    {
        // The size the main panel gives it.
        keyboard.setBounds (0, 0, 306, 168);
        set ("chord_type", majorChord);
        set ("chord_enabled", 1.0f);
        keyboard.timerCallback();
    }

    void set (const juce::String& id, float plainValue)
    {
        auto& parameter = quillmere::test::parameterOf (processor, id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    void click (juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        keyboard.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                              juce::MouseInputSource::defaultPressure,
                                              juce::MouseInputSource::defaultOrientation,
                                              juce::MouseInputSource::defaultRotation,
                                              juce::MouseInputSource::defaultTiltX,
                                              juce::MouseInputSource::defaultTiltY, &keyboard, &keyboard, now,
                                              position, now, 1, false));
    }

    void clickKey (int semitone)
    {
        // Low on a white key is below every black key; high on a black key is inside it.
        const auto key = keyboard.getKeyBounds (semitone);
        click ({ key.getCentreX(), key.getY() + key.getHeight() * 0.8f });
    }

    juce::Colour pixelOfKey (int semitone)
    {
        keyboard.timerCallback();
        const auto image = keyboard.createComponentSnapshot (keyboard.getLocalBounds());
        const auto key = keyboard.getKeyBounds (semitone);
        // Above the label, inside the body.
        return image.getPixelAt ((int) key.getCentreX(), (int) (key.getY() + key.getHeight() * 0.3f));
    }

    juce::uint16 customMask()
    {
        juce::uint16 mask = 1;
        for (int n = 1; n <= 11; ++n)
            if (rawValue (processor, "chord_note_" + juce::String (n).paddedLeft ('0', 2)) > 0.5f)
                mask = (juce::uint16) (mask | (1u << n));
        return mask;
    }
};
} // namespace

TEST_F (ChordKeyboard, FindsBlackKeysWhereTheyCoverWhiteOnes)
{
    const auto cDSharpEdge = keyboard.getKeyBounds (1);
    const auto whiteE = keyboard.getKeyBounds (4);

    const struct
    {
        juce::Point<float> point;
        int semitone;
    } cases[] = {
        { { 2.0f, 160.0f }, 0 },
        { { cDSharpEdge.getX(), cDSharpEdge.getY() }, 1 }, // left and top edges belong to the key
        { { cDSharpEdge.getX() + 1.0f, 10.0f }, 1 },       // on C, under the black key
        { { cDSharpEdge.getRight(), 10.0f }, 2 },          // right edge is outside
        { { whiteE.getCentreX(), 150.0f }, 4 },
        { { whiteE.getRight() + 1.0f, 150.0f }, 5 },
        { { 300.0f, 150.0f }, 11 },
        { { 0.5f, 10.0f }, -1 },  // the 1-unit margin
        { { 305.5f, 10.0f }, -1 },
        { { 100.0f, 167.5f }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.point.toString().toStdString());
        EXPECT_EQ (keyboard.findKeyAt (c.point), c.semitone);
    }

    // Seven white columns of (306 - 2) / 7; a black key is 0.62 of one, centred on its column's edge.
    const auto column = 304.0f / 7.0f;
    EXPECT_EQ (keyboard.getKeyBounds (4), juce::Rectangle<float> (2.0f * column + 1.0f, 1.0f, column, 166.0f));
    EXPECT_EQ (keyboard.getKeyBounds (6),
               juce::Rectangle<float> (4.0f * column + 1.0f - column * 0.31f, 1.0f, column * 0.62f, 166.0f * 0.6f));
}

TEST_F (ChordKeyboard, ANamedChordBecomesAnEqualCustomChordBeforeTheToggle)
{
    GestureRecorder host (processor);
    clickKey (10); // b7 on a major chord

    juce::StringArray expected;
    for (int n = 1; n <= 11; ++n)
        expected.add ("chord_note_" + juce::String (n).paddedLeft ('0', 2));
    expected.add ("chord_type");
    expected.add ("chord_note_10");

    EXPECT_EQ (host.gestureIds(), expected);
    EXPECT_TRUE (host.everyChangeIsInsideItsGesture());
    EXPECT_EQ (rawValue (processor, "chord_type"), 0.0f);
    EXPECT_EQ (customMask(), (1 << 0) | (1 << 4) | (1 << 7) | (1 << 10));
    EXPECT_EQ (processor.getChordMask(), customMask());
}

TEST_F (ChordKeyboard, ACustomChordTogglesTheClickedNoteAlone)
{
    set ("chord_type", 0.0f);
    const auto before = customMask();

    for (int semitone : { 4, 3, 3, 4 })
    {
        SCOPED_TRACE (semitone);
        const auto wasLit = (processor.getChordMask() >> semitone) & 1;
        GestureRecorder host (processor);
        clickKey (semitone);

        EXPECT_EQ (host.gestureIds(), juce::StringArray ("chord_note_" + juce::String (semitone).paddedLeft ('0', 2)));
        EXPECT_EQ ((processor.getChordMask() >> semitone) & 1, 1 - wasLit);
    }

    EXPECT_EQ (customMask(), before);
}

TEST_F (ChordKeyboard, TheRootAndTheMarginChangeNothing)
{
    GestureRecorder host (processor);
    clickKey (0);
    click ({ 0.5f, 0.5f });
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ChordKeyboard, EditsWhileChordModeIsOff)
{
    set ("chord_enabled", 0.0f);
    clickKey (2);
    EXPECT_EQ (processor.getChordMask(), (1 << 0) | (1 << 2) | (1 << 4) | (1 << 7));
    EXPECT_EQ (rawValue (processor, "chord_enabled"), 0.0f);
}

TEST_F (ChordKeyboard, ShowsTheChordOfTheParametersAndDimsItWhileChordModeIsOff)
{
    // Lit white keys are opaque while chord mode is on; with it off their colour is drawn at 55 %
    // over the key's half-transparent shadow, so they let 1 - (1 - 0.55) x (1 - 0.5) of the light through.
    const auto litAlphaWhenOff = 255.0f * (1.0f - (1.0f - 0.55f) * (1.0f - 128.0f / 255.0f));

    EXPECT_EQ (pixelOfKey (4).getAlpha(), 255);
    EXPECT_EQ (pixelOfKey (0).getAlpha(), 255);
    EXPECT_NEAR (pixelOfKey (4).getHue(), SkinPalette::accent2.getHue(), 0.03f);
    EXPECT_NEAR (pixelOfKey (0).getHue(), SkinPalette::accent.getHue(), 0.03f);
    EXPECT_LT (pixelOfKey (3).getBrightness(), 0.2f); // b3 is not in a major chord

    // Host automation turns the chord minor: the keyboard follows at its next tick.
    set ("chord_type", minorChord);
    const auto unlitThird = pixelOfKey (4);
    const auto litFlatThird = pixelOfKey (3);
    EXPECT_NEAR (unlitThird.getFloatRed(), juce::Colour (0xffe9e0cf).getFloatRed(), 0.12f);
    EXPECT_NEAR (litFlatThird.getHue(), SkinPalette::accent2.getHue(), 0.03f);

    set ("chord_enabled", 0.0f);
    EXPECT_NEAR ((float) pixelOfKey (7).getAlpha(), litAlphaWhenOff, 3.0f);
    EXPECT_NEAR ((float) pixelOfKey (0).getAlpha(), litAlphaWhenOff, 3.0f);
    EXPECT_EQ (pixelOfKey (4).getAlpha(), 255); // unlit keys keep their own colours
    EXPECT_NEAR (pixelOfKey (3).getHue(), SkinPalette::accent2.getHue(), 0.03f);
}
