#pragma once

#include "GestureRecorder.h"
#include "GuiTestSupport.h"

#include "editor/look/MessageBoxes.h"
#include "editor/main/QuillmereMainPanel.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The main panel is tested from the outside, as a user sees it: its children are found by kind,
// text and tooltip, and driven by clicks, selections and mouse drags.
namespace quillmere::test
{
template <typename ComponentType>
std::vector<ComponentType*> findChildren (juce::Component& parent)
{
    std::vector<ComponentType*> found;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            found.push_back (typed);

    return found;
}

template <typename ComponentType>
ComponentType* findByTooltip (juce::Component& parent, const juce::String& tooltip)
{
    for (auto* child : findChildren<ComponentType> (parent))
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child); client != nullptr && client->getTooltip() == tooltip)
            return child;

    return nullptr;
}

inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* button : findChildren<juce::Button> (parent))
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

// The preset bar's favourite star, found by its component name.
inline juce::Button* findStar (juce::Component& parent)
{
    for (auto* button : findChildren<juce::Button> (parent))
        if (button->getName() == "Favourite")
            return button;

    return nullptr;
}

inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                        int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, false);
}

// A mouse drag of the given distance across the control, from press to release.
inline void drag (juce::Component& component, juce::Point<float> distance)
{
    const auto start = component.getLocalBounds().getCentre().toFloat();
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (makeMouseEvent (component, start, pressed));
    component.mouseDrag (makeMouseEvent (component, start + distance * 0.5f, pressed));
    component.mouseDrag (makeMouseEvent (component, start + distance, pressed));
    component.mouseUp (makeMouseEvent (component, start + distance, {}));
}

inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpPendingMessages();
}

// What every control of the panel shows: a slider's value, a button's toggle state, a combo
// box's selected id, in child order.
inline std::vector<double> controlValues (juce::Component& panel)
{
    std::vector<double> values;

    for (auto* child : panel.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            values.push_back (slider->getValue());
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            values.push_back (button->getToggleState() ? 1.0 : 0.0);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            values.push_back (box->getSelectedId());
    }

    return values;
}

inline int countDifferences (const std::vector<double>& a, const std::vector<double>& b)
{
    int count = 0;

    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;

    return count;
}

// How many of the panel's controls follow when the parameter moves by half its range or more (the
// host's way); the parameter is put back afterwards.
inline int countControlsMovedBy (juce::Component& panel, juce::RangedAudioParameter& parameter)
{
    const auto before = controlValues (panel);
    const auto original = parameter.getValue();

    parameter.setValueNotifyingHost (original < 0.5f ? 1.0f : 0.0f);
    pumpPendingMessages();
    const auto moved = countDifferences (before, controlValues (panel));

    parameter.setValueNotifyingHost (original);
    pumpPendingMessages();
    return moved;
}

// Whether the recorded edits are exactly one gesture of the parameter with at least one change
// inside it.
inline bool isOneCompleteGesture (const GestureRecorder& recorder, const juce::String& id)
{
    return recorder.gestureIds() == juce::StringArray (id) && recorder.everyChangeIsInsideItsGesture()
        && recorder.events.size() >= 3;
}

// A processor and a panel on a fresh user data folder, with every message box captured.
class MainPanelTest : public ::testing::Test
{
protected:
    ScopedUserDataFolder userData;
    std::vector<UserMessage> messages;
    std::unique_ptr<QuillmereSynthAudioProcessor> processor;
    std::unique_ptr<QuillmereMainPanel> panel;

    void SetUp() override
    {
        setMessageBoxHandlerForTests ([this] (const UserMessage& message) { messages.push_back (message); });
        processor = std::make_unique<QuillmereSynthAudioProcessor>();
        makePanel();
    }

    void TearDown() override
    {
        panel.reset();
        processor.reset();
        pumpPendingMessages();
        setMessageBoxHandlerForTests ({});
    }

    void makePanel()
    {
        panel.reset();
        panel = std::make_unique<QuillmereMainPanel> (*processor);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor->parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    float valueOf (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        pumpPendingMessages();
    }

    juce::File presetsFolder() const { return userData.getFolder().getChildFile ("Presets"); }
};
} // namespace quillmere::test
