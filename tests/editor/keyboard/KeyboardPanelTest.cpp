/*
 * Drives the on-screen keyboard panel against a real processor and checks traffic in both
 * directions. Outward, synthetic mouse events on keys and wheels change the processor's
 * keyboardState and post to its pendingPitchWheel and pendingModWheel values. Inward, what the
 * processor publishes reaches the wheels and the drawn keys through timer ticks, so tests either
 * pump the message loop or call timerCallback directly. Clicks and size choices are delivered as
 * messages, hence the pumping before their results are read. The expected positions hold for the
 * 1180-wide panel that the fixture builds.
 */
#include "GuiTestSupport.h"

#include "editor/keyboard/QuillmereKeyboardPanel.h"
#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using quillmere::test::mouseEventAt;

class KeyboardPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skin comes first, so that the panel is built under the same palette the tests later
        // read from SkinPalette.
        quillmere::applySkin (4, false);
        panel = std::make_unique<QuillmereKeyboardPanel> (processor);
        panel->setBounds (0, 0, 1180, QuillmereKeyboardPanel::shownHeight);
    }

    // The panel was constructed from the processor, so it has to go first. Declaring processor
    // before panel gives the same order on destruction.
    void TearDown() override { panel.reset(); }

    // One audio block; returns the MIDI the synthesiser received.
    const juce::MidiBuffer& runBlock()
    {
        // 256 samples is also the block size the tests pass to prepareToPlay, which has to run
        // before this. The MIDI input is empty, so a note in the result can only come from the
        // processor's own state, such as keyboardState.
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return processor.getBlockMidi();
    }

    // Presses the wheel, drags it by dy (positive downwards) and optionally releases it.
    static void drag (QuillmereWheel& wheel, float dy, bool release)
    {
        // The centre of a 34 x 78 wheel: 34 / 2 = 17 and 78 / 2 = 39.
        const juce::Point<float> start { 17.0f, 39.0f };
        wheel.mouseDown (mouseEventAt (wheel, start, start));
        wheel.mouseDrag (mouseEventAt (wheel, start.translated (0.0f, dy), start));
        if (release)
            wheel.mouseUp (mouseEventAt (wheel, start.translated (0.0f, dy), start));
    }

    QuillmereSynthAudioProcessor processor;
    std::unique_ptr<QuillmereKeyboardPanel> panel;
};
} // namespace

TEST_F (KeyboardPanelTest, LaysOutTheStripInDesignUnits)
{
    const auto& keyboard = panel->getKeyboard();
    EXPECT_EQ (panel->getKeyboardToggleButton().getBounds(), juce::Rectangle<int> (20, 9, 124, 18));
    EXPECT_EQ (panel->getSizeBox().getBounds(), juce::Rectangle<int> (1086, 8, 66, 20));
    // The wheel height of 78 matters beyond the layout: drag() and the expected wheel values
    // further down are worked out from it.
    EXPECT_EQ (panel->getPitchWheel().getBounds(), juce::Rectangle<int> (26, 34, 34, 78));
    EXPECT_EQ (panel->getModWheel().getBounds(), juce::Rectangle<int> (70, 34, 34, 78));
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (116, 32, 1044, 92));
    EXPECT_NEAR (keyboard.getKeyWidth(), 1020.0f / 36.0f, 1.0e-4f);
    EXPECT_EQ (keyboard.getLowestVisibleKey(), 36);
    EXPECT_EQ (keyboard.getRangeStart(), 0);
    EXPECT_EQ (keyboard.getRangeEnd(), 127);
    EXPECT_FALSE (keyboard.getWantsKeyboardFocus());
    EXPECT_EQ (panel->getKeyboardToggleButton().getButtonText(), "HIDE KEYBOARD");
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId), SkinPalette::accent2.withAlpha (0.85f));
}

TEST_F (KeyboardPanelTest, HidingLeavesOnlyTheTopRowAndKeepsTheScrollPosition)
{
    // 48 differs from the starting key 36, so a panel that fell back to its default when shown
    // again would fail the last check.
    panel->getKeyboard().setLowestVisibleKey (48);

    panel->getKeyboardToggleButton().triggerClick();
    // triggerClick only posts the click; the flag and the caption change once that message is
    // handled.
    quillmere::test::pumpPendingMessages();
    panel->setSize (1180, QuillmereKeyboardPanel::hiddenHeight);

    EXPECT_FALSE (panel->isKeyboardVisible());
    EXPECT_EQ (panel->getKeyboardToggleButton().getButtonText(), "SHOW KEYBOARD");
    for (auto* child : panel->getChildren())
    {
        const auto* label = dynamic_cast<juce::Label*> (child);
        // The size caption is recognised by its text. Comparing visibility with topRow works both
        // ways: the top row must stay visible and the rest must be hidden.
        const auto topRow = child == &panel->getKeyboardToggleButton() || child == &panel->getSizeBox()
                         || (label != nullptr && label->getText() == "SIZE");
        EXPECT_EQ (child->isVisible(), topRow) << child->getName() << " " << child->getBounds().toString();
    }

    panel->setKeyboardVisible (true);
    panel->setSize (1180, QuillmereKeyboardPanel::shownHeight);
    EXPECT_TRUE (panel->getKeyboard().isVisible());
    EXPECT_EQ (panel->getKeyboard().getLowestVisibleKey(), 48);
}

TEST_F (KeyboardPanelTest, ToggleButtonReportsAfterChangingTheFlag)
{
    // Stays empty until the callback runs, which tells a callback that never came from one that
    // saw false. Reading the flag inside the callback shows it had already flipped.
    std::optional<bool> seen;
    panel->onKeyboardToggled = [&] { seen = panel->isKeyboardVisible(); };
    panel->getKeyboardToggleButton().triggerClick();
    quillmere::test::pumpPendingMessages();
    ASSERT_TRUE (seen.has_value());
    EXPECT_FALSE (*seen);
}

TEST_F (KeyboardPanelTest, SizeChoiceShowsTheScale)
{
    struct Case
    {
        float scale;
        int selectedId;
        const char* text;
    };

    // Id 0 means that no list entry is selected while the text still shows the rounded percentage.
    // 0.803 is 80.3 %, rounds to 80 and matches entry 2; 0.8475 is 84.75 %, rounds to 85 and
    // matches none.
    const Case cases[] = { { 0.8f, 2, "80%" }, { 0.803f, 2, "80%" }, { 0.81f, 0, "81%" }, { 0.8475f, 0, "85%" },
                           { 1.0f, 4, "100%" }, { 0.6f, 0, "60%" }, { 1.5f, 0, "150%" } };

    auto calls = 0;
    panel->onScaleChosen = [&] (float) { ++calls; };

    for (const auto& c : cases)
    {
        panel->syncSizeChoice (c.scale);
        EXPECT_EQ (panel->getSizeBox().getSelectedId(), c.selectedId) << c.scale;
        EXPECT_EQ (panel->getSizeBox().getText(), c.text) << c.scale;
    }

    // Combo box changes can be reported by message, so without pumping the count would read 0 even
    // if a sync had been taken for a user's choice.
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (calls, 0);
}

TEST_F (KeyboardPanelTest, PickingASizeReportsOnce)
{
    std::vector<float> chosen;
    panel->onScaleChosen = [&] (float scale) { chosen.push_back (scale); };
    // With its default notification setSelectedId reports asynchronously, so the callback fires
    // during the pumping below.
    panel->getSizeBox().setSelectedId (4);
    quillmere::test::pumpPendingMessages();
    ASSERT_EQ (chosen.size(), 1u);
    EXPECT_FLOAT_EQ (chosen[0], 1.0f);
}

TEST_F (KeyboardPanelTest, TheOnScreenKeyboardPlaysNotesIntoTheProcessor)
{
    processor.prepareToPlay (48000.0, 256);
    auto& keyboard = panel->getKeyboard();
    // The keyboard finds the key under the mouse only in a window on screen.
    panel->addToDesktop (0);
    panel->setVisible (true);

    // Middle of a white key, low on the key (the mouse position gives the velocity).
    const auto note = 48;
    const auto keyArea = keyboard.getRectangleForKey (note);
    const auto position = keyArea.getCentre().withY (keyArea.getBottom() - 10.0f);
    keyboard.mouseDown (mouseEventAt (keyboard, position, position));
    // The press changes keyboardState at once, before any audio runs. Without the note there the
    // block below would have nothing to deliver, so the test stops here.
    ASSERT_TRUE (processor.keyboardState.isNoteOn (1, note));

    auto found = false;
    for (const auto metadata : runBlock())
    {
        const auto message = metadata.getMessage();
        if (message.isNoteOn() && message.getNoteNumber() == note)
        {
            found = true;
            EXPECT_GT (message.getFloatVelocity(), 0.0f);
            // The slack covers MIDI's 7-bit velocity: 0.85 x 127 = 107.95 is stored as 108 and
            // reads back as 108 / 127 = 0.8504.
            EXPECT_LE (message.getFloatVelocity(), 0.85f + 1.0e-3f);
        }
    }
    EXPECT_TRUE (found);

    keyboard.mouseUp (mouseEventAt (keyboard, position, position));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, note));
    processor.releaseResources();
}

TEST_F (KeyboardPanelTest, TheKeysDrawnDownFollowTheStateOnThePanelsTicks)
{
    auto& keyboard = panel->getKeyboard();
    // MidiKeyboardComponent inherits Timer privately; a C-style cast may still reach that base,
    // where static_cast would not compile. The keyboard's own timer must be idle because the
    // panel's ticks do its work.
    EXPECT_FALSE (((juce::Timer&) keyboard).isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), QuillmereWheel::timerIntervalMs);

    // A note from outside the keyboard, as the host's MIDI brings it, low on a white key.
    const auto note = 48;
    const auto keyArea = keyboard.getRectangleForKey (note);
    const auto pixel = keyArea.getCentre().withY (keyArea.getBottom() - 10.0f).toInt();
    // Takes a fresh snapshot on every call, so the colour reflects the keys as they would be drawn
    // at that moment.
    const auto keyColour = [&] { return keyboard.createComponentSnapshot (keyboard.getLocalBounds()).getPixelAt (pixel.x, pixel.y); };
    const auto up = keyColour();

    processor.keyboardState.noteOn (1, note, 0.8f);
    // One tick called by hand, so the test neither waits nor depends on timing.
    panel->timerCallback();
    EXPECT_NE (keyColour(), up);

    processor.keyboardState.noteOff (1, note, 0.0f);
    panel->timerCallback();
    EXPECT_EQ (keyColour(), up);
}

TEST_F (KeyboardPanelTest, WheelsPostTheirExtremesCentreAndSpringBack)
{
    auto& pitch = panel->getPitchWheel();
    auto& mod = panel->getModWheel();
    const auto height = float (pitch.getHeight());

    // The full 78 pixels exceed the 62.4 that cover the range, so the drag reaches its end and is
    // held there.
    drag (pitch, -height, false);
    EXPECT_EQ (processor.pendingPitchWheel.load(), 16383);
    drag (pitch, height, false);
    // The lower end is 1 and not 0, because the wheel moves 8191 steps either side of the centre
    // 8192.
    EXPECT_EQ (processor.pendingPitchWheel.load(), 1);
    pitch.mouseUp (mouseEventAt (pitch, {}, {}));
    EXPECT_EQ (processor.pendingPitchWheel.load(), 8192);
    EXPECT_FLOAT_EQ (pitch.getValue(), 0.0f);

    drag (mod, -height, true);
    EXPECT_EQ (processor.pendingModWheel.load(), 127);
    EXPECT_FLOAT_EQ (mod.getValue(), 1.0f);
    mod.mouseDoubleClick (mouseEventAt (mod, {}, {}));
    EXPECT_EQ (processor.pendingModWheel.load(), 0);

    // 80 % of the 78-unit wheel covers the range: 31 units up give 31 / 62.4 of it.
    drag (mod, -31.0f, true);
    EXPECT_NEAR (mod.getValue(), 31.0f / 62.4f, 1.0e-6f);
    // 31 / 62.4 = 0.4968, and 0.4968 x 127 = 63.09, which rounds to 63. The double click above
    // matters here, as it puts the wheel back to 0 first.
    EXPECT_EQ (processor.pendingModWheel.load(), 63);
}

TEST_F (KeyboardPanelTest, WheelValuesBecomeMidi)
{
    struct Case
    {
        float position;
        int pitch, mod;
    };

    // Pitch follows 8192 + position x 8191, rounded and then limited to 0..16383: 0.5 gives
    // 12287.5 and so 12288. The limit acts on the result, which is why -2 gives 0 while -1 gives
    // 1. Mod is position x 127, so 0.5 gives 63.5 and so 64, and negative positions give 0.
    for (const auto& c : { Case { -1.0f, 1, 0 }, Case { 0.0f, 8192, 0 }, Case { 1.0f, 16383, 127 }, Case { 0.5f, 12288, 64 },
                           Case { 2.0f, 16383, 127 }, Case { -2.0f, 0, 0 } })
    {
        EXPECT_EQ (quillmere::pitchWheelMidiValue (c.position), c.pitch) << c.position;
        EXPECT_EQ (quillmere::modWheelMidiValue (c.position), c.mod) << c.position;
    }
}

TEST_F (KeyboardPanelTest, WheelsFollowTheEngineOnlyWhileNotDragged)
{
    auto& pitch = panel->getPitchWheel();
    auto& mod = panel->getModWheel();

    processor.pitchWheelValue.store (0.5f);
    processor.modWheelValue.store (0.25f);
    // -1 stands for no pending request; setting it here lets the check below notice any write made
    // while the wheel follows.
    processor.pendingPitchWheel.store (-1);
    EXPECT_TRUE (quillmere::test::pumpUntil ([&] { return pitch.getValue() == 0.5f && mod.getValue() == 0.25f; }, 500));
    EXPECT_EQ (processor.pendingPitchWheel.load(), -1) << "following the engine posts nothing back";

    // Not released, so the wheel still counts as held while the engine's value changes underneath
    // it.
    drag (mod, -10.0f, false);
    const auto dragged = mod.getValue();
    processor.modWheelValue.store (0.9f);
    quillmere::test::pumpMessages (100);
    EXPECT_FLOAT_EQ (mod.getValue(), dragged);

    // Released with nothing consumed: back to what the engine last published.
    mod.mouseUp (mouseEventAt (mod, {}, {}));
    EXPECT_TRUE (quillmere::test::pumpUntil ([&] { return mod.getValue() == 0.9f; }, 500));
}

TEST_F (KeyboardPanelTest, WheelsFollowPitchBendAndModWheelFromOutside)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Both messages carry their maximum: 16383 is the top of the 14-bit pitch bend, and controller
    // 1 is the modulation wheel with 127 as its top.
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    processor.processBlock (buffer, midi);

    auto& pitch = panel->getPitchWheel();
    auto& mod = panel->getModWheel();
    EXPECT_TRUE (quillmere::test::pumpUntil ([&] { return pitch.getValue() > 0.99f && mod.getValue() > 0.99f; }, 500))
        << pitch.getValue() << " " << mod.getValue();
    // Still -1, so moving the wheels to follow the host did not send the same values back to the
    // engine.
    EXPECT_EQ (processor.pendingPitchWheel.load(), -1);
    EXPECT_EQ (processor.pendingModWheel.load(), -1);
    processor.releaseResources();
}
