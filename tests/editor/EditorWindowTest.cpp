/*
 * Opens the synth's editor window on a live processor and checks its size, scale, keyboard strip,
 * skin and painting. The scale and the keyboard's visibility travel through the processor's state
 * tree, so they outlive an editor, while the skin's name goes to the settings file and its index
 * to a static shared by later editors. Button clicks and size picks are delivered as messages, so
 * the tests pump the queue before they look at the result. Expected sizes come from an unscaled
 * main panel of 1180 by 894 plus a strip of 134, or 34 with the keyboard hidden.
 */
#include "GuiTestSupport.h"

#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/keyboard/QuillmereKeyboardPanel.h"
#include "editor/look/Skins.h"
#include "editor/main/QuillmereMainPanel.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/SafeXml.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using Editor = QuillmereSynthAudioProcessorEditor;

class EditorWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<Editor> open() { return std::make_unique<Editor> (processor); }

    juce::var stored (const char* property) const { return processor.parameters.state.getProperty (property); }

    // Declared before the processor, so the folder is in place when the processor is built and
    // goes away only after it.
    quillmere::test::ScopedUserDataFolder userData;
    QuillmereSynthAudioProcessor processor;
};

juce::String savedSkin (const quillmere::test::ScopedUserDataFolder& folder)
{
    const auto xml = quillmere::readXmlFile (folder.getSettingsFile());
    return xml != nullptr ? xml->getStringAttribute ("skin") : juce::String();
}
} // namespace

TEST_F (EditorWindowTest, OpensAtTheDefaultScaleWithTheKeyboardShown)
{
    const auto editor = open();
    // 0.8 of 1180 is 944, and 0.8 of 894 + 134 = 1028 is 822.4, which becomes 822.
    EXPECT_EQ (editor->getWidth(), 944);
    EXPECT_EQ (editor->getHeight(), 822);
    EXPECT_FLOAT_EQ (editor->getUiScale(), 0.8f);
    ASSERT_NE (editor->getKeyboardPanel(), nullptr);
    ASSERT_NE (editor->getMainPanel(), nullptr);
    EXPECT_TRUE (editor->getKeyboardPanel()->isKeyboardVisible());
    EXPECT_EQ (editor->getKeyboardPanel()->getSizeBox().getSelectedId(), 2);
    // The panels are laid out in unscaled units and the content's transform does the shrinking, so
    // these numbers must not follow the scale.
    EXPECT_EQ (editor->getMainPanel()->getBounds(), juce::Rectangle<int> (0, 0, 1180, 894));
    EXPECT_EQ (editor->getKeyboardPanel()->getBounds(), juce::Rectangle<int> (0, 894, 1180, 134));
    EXPECT_EQ (editor->getContent().getTransform().mat00, 0.8f);
    EXPECT_TRUE (editor->isResizable());

    // The window's tooltips need a tooltip window of its own, whose poll of the mouse falls due
    // with the panels' ticks.
    auto tooltips = 0;
    for (auto* child : editor->getChildren())
    {
        if (auto* tooltipWindow = dynamic_cast<juce::TooltipWindow*> (child))
        {
            ++tooltips;
            // Timer is a private base of the tooltip window, so only a C-style cast reaches it.
            // The interval is checked only while the timer runs.
            if (const auto& poll = (juce::Timer&) *tooltipWindow; poll.isTimerRunning())
            {
                EXPECT_EQ (poll.getTimerInterval(), 4 * QuillmereWheel::timerIntervalMs);
            }
        }
    }
    EXPECT_EQ (tooltips, 1);
}

TEST_F (EditorWindowTest, StoredPropertiesAreReadAndBadValuesTamed)
{
    struct Case
    {
        juce::var scale;
        float expectedScale;
        int width, height;
    };

    // Numbers are held between 0.6 and 1.5, so 0.3 rises to 0.6 and 2.0 drops to 1.5. Text is read
    // as a number: "1.0" counts as 1, while "abc" holds none and ends at the lower limit. Infinity
    // must give 0.6 too, so it is not simply clamped to the upper limit.
    const Case cases[] = {
        { juce::var(), 0.8f, 944, 822 },
        { 1.2, 1.2f, 1416, 1234 },
        { 0.3, 0.6f, 708, 617 },
        { 2.0, 1.5f, 1770, 1542 },
        { "abc", 0.6f, 708, 617 },
        { "nan", 0.6f, 708, 617 },
        { std::numeric_limits<double>::infinity(), 0.6f, 708, 617 },
        { "1.0", 1.0f, 1180, 1028 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale.toString());
        // The state outlives each round's editor, so the last round's value is removed first; the
        // void case then really tests a missing property.
        processor.parameters.state.removeProperty ("uiScale", nullptr);
        if (! c.scale.isVoid())
            processor.parameters.state.setProperty ("uiScale", c.scale, nullptr);

        const auto editor = open();
        EXPECT_FLOAT_EQ (editor->getUiScale(), c.expectedScale);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
    }
}

TEST_F (EditorWindowTest, StatePropertiesSurviveTheSavedState)
{
    {
        // The block destroys this editor before the state is saved, so what is restored can only
        // have come from the processor.
        const auto editor = open();
        editor->setUiScale (0.9f);
        editor->getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
        quillmere::test::pumpPendingMessages();
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    QuillmereSynthAudioProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    Editor editor (restored);
    EXPECT_FLOAT_EQ (editor.getUiScale(), 0.9f);
    EXPECT_FALSE (editor.getKeyboardPanel()->isKeyboardVisible());
    EXPECT_EQ (editor.getWidth(), 1062);
    EXPECT_EQ (editor.getHeight(), 835);
}

TEST_F (EditorWindowTest, HostResizesFeedTheScaleBack)
{
    const auto editor = open();
    auto* mainPanel = editor->getMainPanel();

    // A direct setSize stands for the host's resize. The scale follows from the width, 1000 / 1180
    // = 0.8475; no entry of the size box matches it, so no ID is selected and the box shows the
    // rounded percentage.
    editor->setSize (1000, 871);
    EXPECT_NEAR (static_cast<double> (stored ("uiScale")), 1000.0 / 1180.0, 1.0e-6);
    EXPECT_NEAR (editor->getUiScale(), 0.8475f, 1.0e-4f);
    EXPECT_EQ (editor->getKeyboardPanel()->getSizeBox().getSelectedId(), 0);
    EXPECT_EQ (editor->getKeyboardPanel()->getSizeBox().getText(), "85%");
    EXPECT_EQ (editor->getMainPanel(), mainPanel);
    EXPECT_EQ (mainPanel->getBounds(), juce::Rectangle<int> (0, 0, 1180, 894));
    EXPECT_NEAR (editor->getContent().getTransform().mat00, 0.8475f, 1.0e-4f);

    // Less than 0.001 of scale: nothing stored.
    processor.parameters.state.setProperty ("uiScale", "marker", nullptr);
    // 1001 / 1180 is 0.8483, about 0.00085 above the scale in force. Any store would overwrite the
    // marker text, so its survival proves that none took place.
    editor->setSize (1001, 872);
    EXPECT_EQ (stored ("uiScale").toString(), "marker");
}

TEST_F (EditorWindowTest, SizeLimitsAndAspectRatio)
{
    const auto editor = open();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are the scales 0.6 and 1.5 applied to 1180 by 1028; 0.6 times 1028 is 616.8,
    // rounded to 617.
    EXPECT_EQ (constrainer->getMinimumWidth(), 708);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1770);
    EXPECT_EQ (constrainer->getMinimumHeight(), 617);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1542);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1180.0 / 1028.0);

    editor->getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
    quillmere::test::pumpPendingMessages();
    // Hiding the keyboard takes 100 units off the layout, so the limits and the aspect must be set
    // again: 0.6 times 928 is 556.8, rounded to 557.
    EXPECT_EQ (constrainer->getMinimumHeight(), 557);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1392);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1180.0 / 928.0);

    // A request beyond the limits is held at them.
    juce::Rectangle<int> bounds (0, 0, 3000, 2400);
    // The last four flags name the edges being dragged, here the bottom and the right, as when a
    // user pulls the lower right corner.
    constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
    EXPECT_LE (bounds.getWidth(), 1770);
}

TEST_F (EditorWindowTest, PickingASizeSetsTheWindowExactly)
{
    const auto editor = open();
    editor->getKeyboardPanel()->getSizeBox().setSelectedId (4);
    quillmere::test::pumpPendingMessages();

    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 1028);
    EXPECT_DOUBLE_EQ (static_cast<double> (stored ("uiScale")), 1.0);
    EXPECT_EQ (editor->getKeyboardPanel()->getSizeBox().getSelectedId(), 4);
}

TEST_F (EditorWindowTest, HidingTheKeyboardShrinksTheWindowAndIsRemembered)
{
    {
        const auto editor = open();
        editor->getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
        quillmere::test::pumpPendingMessages();
        EXPECT_EQ (editor->getWidth(), 944);
        EXPECT_EQ (editor->getHeight(), 742);
        EXPECT_EQ (editor->getKeyboardPanel()->getHeight(), 34);
        EXPECT_FALSE (static_cast<bool> (stored ("uiKeyboardVisible")));
    }

    const auto reopened = open();
    EXPECT_FALSE (reopened->getKeyboardPanel()->isKeyboardVisible());
    EXPECT_EQ (reopened->getHeight(), 742);
}

TEST_F (EditorWindowTest, FirstEditorAppliesTheSavedSkinAndLaterOnesKeepTheSkinInForce)
{
    ASSERT_TRUE (userData.getSettingsFile().replaceWithText ("<QUILLMERE_SETTINGS skin=\"Green\"/>"));
    // The skin index is static, so an editor opened earlier in the same process would already have
    // settled the skin, and the one below would not be the first.
    QUILLMERE_REQUIRE_FRESH_PROCESS();

    const auto first = open();
    EXPECT_EQ (SkinPalette::currentSkinIndex, 6);
    EXPECT_EQ (savedSkin (userData), "Green");

    ASSERT_TRUE (userData.getSettingsFile().replaceWithText ("<QUILLMERE_SETTINGS skin=\"Blue\"/>"));
    const auto second = open();
    EXPECT_EQ (SkinPalette::currentSkinIndex, 6);
}

TEST_F (EditorWindowTest, NoSettingsFileOpensInAmberAndWritesNothing)
{
    const auto editor = open();
    EXPECT_EQ (SkinPalette::currentSkinIndex, 4);
    EXPECT_FALSE (userData.getSettingsFile().exists());
}

TEST_F (EditorWindowTest, SkinChangeSavesAtOnceAndRebuildsBothPanelsLater)
{
    const auto editor = open();
    // Safe pointers turn null when their component is deleted, so they show when the old panels
    // really die.
    const juce::Component::SafePointer<juce::Component> oldMain (editor->getMainPanel());
    const juce::Component::SafePointer<juce::Component> oldKeyboard (editor->getKeyboardPanel());
    editor->setUiScale (0.9f);

    editor->getMainPanel()->onSkinChosen (1);
    EXPECT_EQ (savedSkin (userData), "Blue");
    EXPECT_EQ (SkinPalette::currentSkinIndex, 1);
    EXPECT_NE (oldMain, nullptr) << "the panel that called is not deleted under its own callback";

    // The rebuild waits in the message queue. Once it has run, both old panels are gone and the
    // scale 0.9, item 3 of the size box, has carried over to the new ones.
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (oldMain, nullptr);
    EXPECT_EQ (oldKeyboard, nullptr);
    ASSERT_NE (editor->getKeyboardPanel(), nullptr);
    EXPECT_EQ (editor->getKeyboardPanel()->getKeyboard().findColour (juce::MidiKeyboardComponent::upDownButtonArrowColourId),
               juce::Colour (quillmere::getSkin (1).accent));
    EXPECT_EQ (editor->getKeyboardPanel()->getSizeBox().getSelectedId(), 3);
    EXPECT_EQ (editor->getWidth(), 1062);

    // The new panels are wired to this editor.
    editor->getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (editor->getHeight(), 835);
}

TEST_F (EditorWindowTest, SkinChosenJustBeforeClosingIsSavedAndNothingElseHappens)
{
    auto editor = open();
    editor->getMainPanel()->onSkinChosen (3);
    // The editor dies while the rebuild is still queued, so pumping afterwards must not touch it.
    // The name and the index were already set during the call.
    editor.reset();
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (savedSkin (userData), "Red");
    EXPECT_EQ (SkinPalette::currentSkinIndex, 3);
}

TEST_F (EditorWindowTest, EditorDrawsTheKeyboardStripInTheWindow)
{
    const auto editor = open();
    const auto image = quillmere::test::snapshot (*editor);
    ASSERT_EQ (image.getWidth(), 944);

    // The strip's dark outer border below the main panel, then its wooden frame.
    const auto stripTop = juce::roundToInt (894 * 0.8f);
    // The strip starts at row 715, as 894 times 0.8 is 715.2, so the row looked at lies 50 units
    // inside it, clear of its top edge.
    EXPECT_TRUE (quillmere::test::pixelNear (image, 1, stripTop + 40, juce::Colour (0xff080909), 4))
        << quillmere::test::describePixel (image, 1, stripTop + 40);
    const auto wood = image.getPixelAt (6, stripTop + 40);
    EXPECT_GT (wood.getRed(), wood.getBlue() + 20) << quillmere::test::describePixel (image, 6, stripTop + 40);
}

// The window is opaque, so the framework neither clears what it repaints nor paints what lies
// behind it: every pixel must come out opaque, also where a host gives another aspect or the
// scaled panels end within a pixel.
TEST_F (EditorWindowTest, EveryPixelOfTheWindowIsPaintedOpaque)
{
    const auto editor = open();
    EXPECT_TRUE (editor->isOpaque());

    struct Case
    {
        const char* what;
        std::function<void (Editor&)> arrange;
    };
    // The steps run in turn on one editor, so the hidden keyboard is drawn at the scale 0.6 left
    // by the step before. The host size of 1000 by 900 gives the scale 0.8475 and panels about 871
    // high, which leaves some 29 rows that no panel covers.
    const Case cases[] = {
        { "the default size", [] (Editor&) {} },
        { "the largest scale", [] (Editor& e) { e.setUiScale (1.5f); } },
        { "a host's size of another aspect", [] (Editor& e) { e.setSize (1000, 900); } },
        { "a scale whose height ends within a pixel", [] (Editor& e) { e.setUiScale (0.6f); } },
        { "the keyboard hidden", [] (Editor& e) {
             e.getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
             quillmere::test::pumpPendingMessages();
         } },
    };

    for (const auto& c : cases)
    {
        c.arrange (*editor);
        // The image starts fully transparent, so a pixel that nothing paints keeps alpha 0 and is
        // counted below.
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        auto transparent = 0;
        juce::Point<int> first;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255 && transparent++ == 0)
                    first = { x, y };

        EXPECT_EQ (transparent, 0) << c.what << ": " << editor->getWidth() << "x" << editor->getHeight()
                                   << ", first at " << first.toString();
    }
}
