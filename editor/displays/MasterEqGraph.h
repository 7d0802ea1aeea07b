#pragma once

#include "editor/displays/StaticLayer.h"
#include "editor/displays/EqDisplayModel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QuillmereSynthAudioProcessor;

// The MASTER EQ display: the four-band curve of the EQ's display model over a live spectrum of the
// final output, with four points that edit the EQ through its parameter objects.
class MasterEqGraph : public juce::Component,
                      public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 41;
    static constexpr int numPoints = 4; // LOW CUT, LOW, HIGH, HIGH CUT
    static constexpr float hoverDistance = 14.0f;

    explicit MasterEqGraph (QuillmereSynthAudioProcessor& processor);
    ~MasterEqGraph() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    // The same picture with the curve and points drawn straight onto the display rather than
    // through their cached layer: the reference the cached drawing is checked against.
    void paintUncached (juce::Graphics& g);
    // Updates the spectrum and reads the EQ settings; repaints only when the picture changes.
    void timerCallback() override;

    static bool isBell (int point) noexcept { return point == 1 || point == 2; }
    static const char* pointLabel (int point) noexcept;

    quillmere::EqGraphGeometry geometry() const noexcept;
    // The current settings from the raw values; a value that is not a finite number reads as its default.
    quillmere::EqDisplaySettings currentSettings() const noexcept;
    bool isEqEnabled() const noexcept;
    float responseDb (float frequency) const noexcept;
    juce::Point<float> pointPosition (int point) const noexcept;
    // The nearest point strictly closer than maxDistance, the lower index on ties; -1 for none.
    int findPointNear (juce::Point<float> position, float maxDistance) const noexcept;
    // The readout text of a point: label, frequency and, for a bell, its gain.
    juce::String readoutText (int point) const;

    const quillmere::SpectrumAnalyser& getSpectrum() const noexcept { return spectrum; }
    int getHoveredPoint() const noexcept { return hoveredPoint; }
    int getDraggedPoint() const noexcept { return draggedPoint; }
    // How many repaints the timer has asked for: one per changed picture.
    int getRepaintRequests() const noexcept { return repaintRequests; }

private:
    QuillmereSynthAudioProcessor& processor;
    quillmere::SpectrumAnalyser spectrum;

    std::array<quillmere::RawParameter, numPoints> frequencyValues {};
    std::array<juce::RangedAudioParameter*, numPoints> frequencyParameters {};
    std::array<quillmere::RawParameter, 2> gainValues {};
    std::array<juce::RangedAudioParameter*, 2> gainParameters {};
    quillmere::RawParameter enabledValue {};

    int draggedPoint = -1;
    int hoveredPoint = -1;
    bool dragging = false;

    // What the last painted picture showed.
    struct Picture
    {
        quillmere::EqDisplaySettings settings;
        bool enabled = true, spectrumVisible = false;
        std::array<float, quillmere::SpectrumAnalyser::numBands> spectrumDb {};
        int hovered = -1, dragged = -1;

        bool operator== (const Picture& other) const noexcept;
    };
    Picture painted;
    bool everPainted = false;
    int repaintRequests = 0;

    quillmere::StaticLayer staticLayer;
    juce::Image spectrumFrame; // the screen's pixels with the spectrum drawn in

    // The curve, its glow, the points and the readout change only with the EQ settings, the switch
    // and the hover or drag, not with the spectrum ticks: they are kept as a transparent layer over
    // the spectrum and painted again only when one of these changes.
    struct OverlayState
    {
        quillmere::EqDisplaySettings settings;
        bool enabled = true;
        int hovered = -1, dragged = -1;

        bool operator== (const OverlayState& other) const noexcept;
    };
    quillmere::StaticLayer overlayLayer { quillmere::StaticLayer::Base::transparent };
    OverlayState overlayMade;

    void paintPicture (juce::Graphics& g, bool cacheOverlay);
    void paintOverlay (juce::Graphics& g, const OverlayState& state, float pixelsPerUnit) const;
    static juce::String readoutText (const quillmere::EqDisplaySettings& settings, int point);

    Picture currentPicture() const noexcept;
    // The gain parameter of a bell, null for a cut.
    juce::RangedAudioParameter* gainParameterOf (int point) const noexcept;
    void setFromPosition (juce::RangedAudioParameter* parameter, float value);
    static void resetToDefault (juce::RangedAudioParameter* parameter);
    void endDragGesture();

    static juce::Point<float> positionOf (const quillmere::EqDisplaySettings& settings,
                                          const quillmere::EqGraphGeometry& geometry, int point) noexcept;
    // Points may be drawn over the rim: a picture with one there repaints the whole display.
    bool pointsReachTheRim (const quillmere::EqDisplaySettings& settings) const noexcept;
    void repaintPicture (const quillmere::EqDisplaySettings& before, const quillmere::EqDisplaySettings& after);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterEqGraph)
};
