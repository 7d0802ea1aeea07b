// What a careless host or a damaged project sends: damaged state trailers, a system-exclusive
// event whose size is a lie, parameter values that are not numbers, a block longer than
// announced, hostile value texts in a saved state, and thousands of mutated state blocks.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Counts a failed check of the host test and says what failed.
void check (bool condition, const juce::String& what);

// Runs the checks on fresh instances of the plug-in.
void runHostileInputChecks (juce::VST3PluginFormat& format, const juce::PluginDescription& description);
