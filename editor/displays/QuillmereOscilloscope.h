#pragma once

#include "editor/displays/ScopeAnalysis.h"
#include "editor/displays/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuillmereSynthAudioProcessor;

// The SCOPE display: two cycles of the lowest sounding oscillator of the lowest note, from the
// engine's pre-effects scope ring, thirty times a second.
class QuillmereOscilloscope : public juce::Component,
                              public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;

    explicit QuillmereOscilloscope (QuillmereSynthAudioProcessor& processor);
    ~QuillmereOscilloscope() override;

    void paint (juce::Graphics& g) override;
    // Copies the ring and analyses it; repaints only when the picture changes.
    void timerCallback() override;

    const quillmere::ScopeAnalysis& getAnalysis() const noexcept { return analysis; }
    float getDisplayFrequency() const noexcept { return displayFrequency; }
    bool isSilent() const noexcept { return analysis.isSilent(); }
    // The left caption as it is drawn: "PLAY A NOTE" or the note and frequency.
    juce::String getCaption() const;
    // How many repaints the timer has asked for: one per changed picture.
    int getRepaintRequests() const noexcept { return repaintRequests; }

private:
    QuillmereSynthAudioProcessor& processor;
    quillmere::ScopeAnalysis analysis;
    float displayFrequency = 0.0f;
    std::array<quillmere::ScopeAnalysis::OscillatorPitch, 4> oscillatorPitch {};

    // What the last painted picture showed, so an unchanged picture is not painted again.
    struct Picture
    {
        std::array<float, quillmere::ScopeAnalysis::numPoints> points {};
        bool silent = true;
        int note = 0, roundedFrequency = 0;

        bool operator== (const Picture& other) const noexcept;
    };
    Picture painted;
    bool everPainted = false;
    int repaintRequests = 0;

    quillmere::StaticLayer staticLayer;
    juce::Image frame; // the screen's pixels with the trace drawn in
    quillmere::StaticLayer captionLayer { quillmere::StaticLayer::Base::transparent };
    juce::String captionsMade;
    bool captionsMadeSilent = false;

    Picture currentPicture() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereOscilloscope)
};
