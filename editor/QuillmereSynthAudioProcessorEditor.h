#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class QuillmereSynthAudioProcessor;
class QuillmereMainPanel;
class QuillmereKeyboardPanel;

namespace quillmere::updates
{
struct Release;
}

// The instrument's window: the main panel over the keyboard panel, both laid out once in design
// units and scaled together by the UI scale (0.6 .. 1.5). The scale and the keyboard's visibility
// live in the parameter state, so the host keeps them with the instrument.
class QuillmereSynthAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmereSynthAudioProcessorEditor (QuillmereSynthAudioProcessor& processor);
    ~QuillmereSynthAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The bodies of the panels' callbacks.
    void setUiScale (float scale);
    void setKeyboardVisible();
    void applySkinAndRebuild (int skinIndex);

    // The update flow: the automatic check once after opening, the manual check from the settings
    // menu.
    void scheduleAutomaticUpdateCheck();
    void checkForUpdates (bool manual);
    // The checker's answer; reaches the editor only through the safe pointer.
    static void handleUpdateCheckResult (juce::Component::SafePointer<QuillmereSynthAudioProcessorEditor> editor, bool manual,
                                         bool ok, const quillmere::updates::Release& release);
    // The notice's close button: captures nothing, so it works after the editor has gone.
    static void storeSkippedVersion (const juce::String& version);

    float getUiScale() const noexcept { return uiScale; }

    // For tests and screenshots.
    QuillmereMainPanel* getMainPanel() const noexcept { return mainPanel.get(); }
    QuillmereKeyboardPanel* getKeyboardPanel() const noexcept { return keyboardPanel.get(); }
    juce::Component& getContent() noexcept { return content; }

    static constexpr int designWidth = 1180;
    static constexpr int mainPanelHeight = 894;
    static constexpr float minimumScale = 0.6f;
    static constexpr float maximumScale = 1.5f;
    static constexpr float defaultScale = 0.8f;

private:
    void layoutPanels();
    void rebuildPanels();
    void showCachedUpdateNotice();

    QuillmereSynthAudioProcessor& synthProcessor;
    juce::Component content;
    std::unique_ptr<QuillmereMainPanel> mainPanel;
    std::unique_ptr<QuillmereKeyboardPanel> keyboardPanel;
    float uiScale = defaultScale;
    bool isLayingOut = false;
    // Tooltips of every control in the window.
    juce::TooltipWindow tooltipWindow { this };

    // The automatic check's delay belongs to the window: it ends with it, where a detached timer
    // would outlive the editor (and the plug-in's code, when a host unloads it soon after opening).
    struct OneShotTimer : juce::Timer
    {
        std::function<void()> onFire;
        void timerCallback() override
        {
            stopTimer();
            if (onFire != nullptr)
                onFire();
        }
    };
    OneShotTimer automaticCheckTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereSynthAudioProcessorEditor)
};
