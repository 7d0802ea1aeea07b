#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's shared drawing: icons, screws, wood, section boxes and the logo. Everything draws in
// the caller's coordinates and keeps no state. Message thread only.
namespace quillmere
{
// 0 Sine, 1 Square, 2 Saw, 3 and above White Noise. Nothing for a negative type or an area of
// 4 x 4 or less (the icon keeps 2 px clear on each side).
void drawWaveformIcon (juce::Graphics& g, juce::Rectangle<float> area, int type, juce::Colour colour);

// 0 HP 12, 1 HP 24, 2 LP 12, 3 LP 24, 4 and above band-pass (odd modes steep). Nothing for a
// negative mode or an empty area.
void drawFilterIcon (juce::Graphics& g, juce::Rectangle<float> area, int mode, juce::Colour colour);

// The icon index of a popup item's text (exact match), or -1.
int waveformIconIndex (const juce::String& text);
int filterIconIndex (const juce::String& text);

void drawScrew (juce::Graphics& g, juce::Point<float> centre);

// Seven grain lines across the area; intensity scales their alpha.
void drawWoodGrain (juce::Graphics& g, juce::Rectangle<float> area, float intensity);

// A dark recessed inset inside a section.
void drawSectionPanel (juce::Graphics& g, juce::Rectangle<float> area);

// A section box: the dark well given, in a wooden frame 4 px around it.
void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> well);

// A dark logo on a white ground turned light on a transparent one. Null gives null.
juce::Image makeTintedLogo (const juce::Image& source);

// The word "QUILLM**E" (each "*" the logo) filling 504 px from x 16 in the title strip, then the
// maker line. A null logo still draws the discs behind each "*".
void drawLogoText (juce::Graphics& g, const juce::Image& logo);

// One character's outline, stretched 1.7 times horizontally.
juce::Path makeWideGlyphPath (const juce::Font& font, juce::juce_wchar character);

// One channel of a pixel blended over white, unblended: clamp (1 - (1 - value) / alpha, 0, 1).
float unblendFromWhite (float value, float alpha);

// The gap weight after the character at the index: 0.5 beside a "*", else 1.
float logoGapFactor (const juce::String& text, int index);

// The maker's logo decoded from the program's resources: 512 x 512 ARGB, dark ink on a
// transparent ground.
juce::Image loadMakerLogo();
} // namespace quillmere
