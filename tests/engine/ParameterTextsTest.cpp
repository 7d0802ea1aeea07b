/*
 * Compares the text shown for pan, whole-number and millisecond values with fixed expectations,
 * and reads pan text back into a value. One test chains both pan directions, so formatting and
 * parsing must agree on each whole step from -100 to 100.
 */
#include "engine/ParameterTexts.h"

#include <gtest/gtest.h>

using namespace quillmere;

TEST (ParameterTexts, PanToText)
{
    // Halves round to the even neighbour: 0.5 becomes 0 and so C, while 1.5 and 2.5 both become 2.
    const std::pair<float, const char*> cases[] = {
        { -100.0f, "100L" }, { 37.2f, "37R" }, { -0.4f, "C" }, { 0.5f, "C" },
        { 1.5f, "2R" },      { -2.5f, "2L" },  { 0.0f, "C" },  { 100.0f, "100R" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (panToText (value, 0), juce::String (text)) << value;
}

TEST (ParameterTexts, PanFromText)
{
    // An L after the number makes it negative: L30 stays +30, and -30L is not negated twice. 150
    // is not clamped to 100, and text without a number gives 0.
    const std::pair<const char*, float> cases[] = {
        { "C", 0.0f },     { "30L", -30.0f }, { "30l", -30.0f }, { " 30 L ", -30.0f }, { "-30", -30.0f },
        { "-30L", -30.0f }, { "30R", 30.0f },  { "30", 30.0f },   { "L30", 30.0f },     { "abc", 0.0f },
        { "150R", 150.0f }, { "", 0.0f },      { "1.5.2R", 1.5f },
    };

    for (const auto& [text, value] : cases)
        EXPECT_FLOAT_EQ (panFromText (text), value) << text;
}

TEST (ParameterTexts, PanRoundTripsEveryWholeValue)
{
    for (int v = -100; v <= 100; ++v)
        EXPECT_FLOAT_EQ (panFromText (panToText ((float) v, 0)), (float) v) << v;
}

TEST (ParameterTexts, WholeNumbersAndMilliseconds)
{
    const std::pair<float, const char*> whole[] = { { 35.4f, "35" }, { 35.5f, "36" }, { 36.5f, "36" },
                                                    { 0.04f, "0" },  { -2.6f, "-3" } };

    for (const auto& [value, text] : whole)
        EXPECT_EQ (wholeNumberToText (value, 0), juce::String (text)) << value;

    const std::pair<float, const char*> ms[] = { { 0.0f, "0 ms" }, { 249.6f, "250 ms" }, { 2000.0f, "2000 ms" },
                                                 { 0.5f, "0 ms" } };

    for (const auto& [value, text] : ms)
        EXPECT_EQ (millisecondsToText (value, 0), juce::String (text)) << value;
}
