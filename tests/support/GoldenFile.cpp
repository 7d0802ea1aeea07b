/*
 * Compares a rendered buffer with a stored reference of raw floats, or writes that reference when
 * the environment asks for it. Both paths walk the samples frame by frame with the channels
 * inside, and this order must stay the same in both or existing references no longer match. The
 * comparison tracks the largest difference and its frame, then checks it once at the end.
 */
#include "tests/support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace quillmere::test
{
namespace
{
juce::File goldenFolder()
{
    return juce::File (QUILLMERE_GOLDEN_DIR);
}

// Only the exact value 1 counts; unset, empty or "true" leaves the comparison on.
bool regenerating()
{
    const auto* value = std::getenv ("QUILLMERE_REGENERATE_GOLDEN");
    return value != nullptr && std::strcmp (value, "1") == 0;
}
} // namespace

// A failed ASSERT returns from this function only, so the calling test carries on.
void expectMatchesGoldenFile (const juce::AudioBuffer<float>& rendered, const juce::String& fileName, float tolerance)
{
    const auto file = goldenFolder().getChildFile (fileName);
    const auto channels = rendered.getNumChannels();
    const auto frames = rendered.getNumSamples();

    if (regenerating())
    {
        juce::MemoryOutputStream data;

        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < channels; ++ch)
                data.writeFloat (rendered.getSample (ch, i));

        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getDataSize())) << file.getFullPathName();
        std::cout << "Wrote " << file.getFullPathName() << "\n";
        // A regenerating run compares nothing.
        return;
    }

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data)) << "missing " << file.getFullPathName()
                                             << " (QUILLMERE_REGENERATE_GOLDEN=1 writes it)";
    // Checked before reading, since the stream gives zeros past its end. Two channels of 480
    // frames need 2 * 480 * 4 = 3840 bytes.
    ASSERT_EQ (data.getSize(), (size_t) frames * (size_t) channels * sizeof (float)) << fileName;

    // The stream reads from data without copying it, so data has to outlive it.
    juce::MemoryInputStream in (data, false);
    float largest = 0.0f;
    int where = -1;

    for (int i = 0; i < frames; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto difference = std::abs (in.readFloat() - rendered.getSample (ch, i));

            if (! (difference <= largest))
            {
                largest = difference;
                where = i;
            }
        }
    }

    // QUILLMERE_GOLDEN_REPORT=1 prints every render's largest difference, for reviewing a change.
    if (const auto* report = std::getenv ("QUILLMERE_GOLDEN_REPORT"); report != nullptr && std::strcmp (report, "1") == 0)
        std::cout << fileName << ": largest difference " << largest << " at frame " << where << "\n";

    EXPECT_LE (largest, tolerance) << fileName << ": largest difference " << largest << " at frame " << where;
}
} // namespace quillmere::test
