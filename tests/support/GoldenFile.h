#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmere::test
{
// Compares `rendered` with the reference render of that name in tests/engine/golden (raw
// little-endian float32, channels interleaved), sample by sample within `tolerance`. With the
// environment variable QUILLMERE_REGENERATE_GOLDEN=1 the file is written instead.
void expectMatchesGoldenFile (const juce::AudioBuffer<float>& rendered, const juce::String& fileName, float tolerance);
} // namespace quillmere::test
