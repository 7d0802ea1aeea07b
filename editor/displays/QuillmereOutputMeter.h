#pragma once

#include "editor/displays/StaticLayer.h"
#include "editor/displays/MeterBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The MASTER OUTPUT level meter: 22 LED segments from -60 dB to +6 dB with a falling display, a
// numeric readout and a clip light, fed by the engine's block peak and clip flag.
class QuillmereOutputMeter : public juce::Component,
                             public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 33;

    // Both values belong to the processor, which outlives the meter; the meter takes them by
    // exchange, so each block peak and each clip is seen exactly once.
    QuillmereOutputMeter (std::atomic<float>* peakSource, std::atomic<bool>* clipSource);
    ~QuillmereOutputMeter() override;

    void paint (juce::Graphics& g) override;
    // Takes the peak and the clip flag; repaints only when the picture changes.
    void timerCallback() override;

    float getDisplayedDb() const noexcept { return ballistics.displayedDb; }
    int getClipHold() const noexcept { return ballistics.clipHold; }
    const quillmere::MeterBallistics& getBallistics() const noexcept { return ballistics; }
    // The readout as drawn: the limited level with one decimal and " dB".
    juce::String getReadout() const;
    // How many times the timer has asked for repaints: once per changed picture.
    int getRepaintRequests() const noexcept { return repaintRequests; }

    // The parts a tick may change, each repainted only when it changes: the readout with the clip
    // light beside it, and the column of segments.
    juce::Rectangle<int> getReadoutArea() const noexcept;
    juce::Rectangle<int> getSegmentArea() const noexcept;

    // The meter's proportions at its size.
    struct MeterGeometry;

private:
    void paintReadout (juce::Graphics& g, const MeterGeometry& m) const;
    void paintSegments (juce::Graphics& g, const MeterGeometry& m) const;

    std::atomic<float>* peakSource;
    std::atomic<bool>* clipSource;
    quillmere::MeterBallistics ballistics;

    juce::String paintedReadout;
    int paintedSegments = 0;
    bool paintedClip = false;
    int repaintRequests = 0;

    quillmere::StaticLayer staticLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereOutputMeter)
};
