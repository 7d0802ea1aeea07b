#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

// A pitch (bipolar, springs back) or mod (unipolar, holds) wheel. It reports every position the
// user gives it and, while not dragged, follows the position the engine publishes, so MIDI from
// outside moves it too; following never reports back.
class QuillmereWheel : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::Timer
{
public:
    QuillmereWheel (bool isPitch, const std::atomic<float>* displayValue, std::function<void (float)> onValueChange);
    ~QuillmereWheel() override;

    // Clamps to -1..1 (pitch) or 0..1 (mod), stores, reports and repaints, changed or not.
    void setValue (float value);
    float getValue() const noexcept { return wheelPosition; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr int timerIntervalMs = 33;

private:
    void timerCallback() override;

    const bool isPitch;
    const std::atomic<float>* displayValue;
    std::function<void (float)> onValueChange;
    float wheelPosition = 0.0f;
    float dragStartValue = 0.0f;
    bool isDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereWheel)
};
