#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The factory preset texts compiled into the program.
namespace quillmere
{
struct EmbeddedPreset
{
    juce::String fileName; // such as "Acid Bass.qmpreset"
    const void* data = nullptr;
    size_t size = 0;
};

// The program's embedded preset texts, in the order of the generated resource list.
std::vector<EmbeddedPreset> getEmbeddedFactoryPresets();
} // namespace quillmere
