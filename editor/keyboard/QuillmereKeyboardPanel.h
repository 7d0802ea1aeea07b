#pragma once

#include "editor/keyboard/QuillmereWheel.h"
#include "editor/look/QuillmereLookAndFeel.h"
#include "editor/updates/QuillmereUpdateNotice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

class QuillmereSynthAudioProcessor;

// The strip under the main panel, in design units 1180 x 134 (keyboard shown) or 34 (hidden):
// the keyboard toggle, the window size choice and the update notice along the top; the wheels and
// the on-screen keyboard below while shown.
class QuillmereKeyboardPanel : public juce::Component, public juce::Timer
{
public:
    explicit QuillmereKeyboardPanel (QuillmereSynthAudioProcessor& processor);
    ~QuillmereKeyboardPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Brings the keys drawn down in line with the keyboard state.
    void timerCallback() override;

    // Shows or hides the keyboard part; the owner changes the panel's height.
    void setKeyboardVisible (bool visible);

    // Selects the SIZE item of the scale, or shows the percentage; never reports a choice.
    void syncSizeChoice (float scale);

    bool isKeyboardVisible() const noexcept { return keyboardVisible; }

    // Where the update notice sits along the top edge.
    static juce::Rectangle<int> getUpdateNoticeBounds() { return { 156, 5, 876, 25 }; }

    std::function<void()> onKeyboardToggled;
    std::function<void (float)> onScaleChosen;
    // Hidden until the update flow hands it a release.
    QuillmereUpdateNotice updateNotice;

    static constexpr int shownHeight = 134;
    static constexpr int hiddenHeight = 34;

    // For tests and screenshots.
    juce::MidiKeyboardComponent& getKeyboard() noexcept { return keyboard; }
    QuillmereWheel& getPitchWheel() noexcept { return pitchWheel; }
    QuillmereWheel& getModWheel() noexcept { return modWheel; }
    juce::TextButton& getKeyboardToggleButton() noexcept { return keyboardToggleButton; }
    juce::ComboBox& getSizeBox() noexcept { return sizeBox; }

private:
    QuillmereLookAndFeel lookAndFeel;
    juce::MidiKeyboardComponent keyboard;
    QuillmereWheel pitchWheel;
    QuillmereWheel modWheel;
    juce::Label pitchCaption, modCaption;
    juce::TextButton keyboardToggleButton;
    juce::Label sizeLabel;
    juce::ComboBox sizeBox;
    bool keyboardVisible = true;
    bool lowestKeySet = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereKeyboardPanel)
};

namespace quillmere
{
// What the wheels post to the engine: pitch -1..1 as 1..16383 (centre 8192), mod 0..1 as 0..127.
int pitchWheelMidiValue (float position);
int modWheelMidiValue (float position);
} // namespace quillmere
