#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillmere
{
// The embedded bold typeface, created once per process (safe from any thread).
juce::Typeface::Ptr getBoldTypeface();
} // namespace quillmere
