/*
 * Tests the oscilloscope at two levels: the analysis arithmetic on its own, and the component that
 * runs it. The analysis tests write samples straight into the analysis buffer, call analyse and
 * compare window, trigger, gain and points with values worked out by hand. The component tests put
 * a note frequency and a signal into the processor, then call timerCallback themselves, so one
 * call is one display update. Inputs must be in place before that call, because the frequency,
 * caption, points and repaint count are read right after it.
 */
#include "editor/displays/QuillmereOscilloscope.h"
#include "tests/editor/displays/DisplayTestSupport.h"

#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;

namespace
{
struct ScopeFixture : ::testing::Test
{
    QuillmereSynthAudioProcessor processor;
    // Declared after the processor so that it is destroyed first: the scope is built on the
    // processor and must not outlive it.
    std::unique_ptr<QuillmereOscilloscope> scope;

    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        // Oscillator 1 alone at its written pitch, so the display follows the note.
        for (int n = 1; n <= 4; ++n)
        {
            const auto prefix = "osc" + juce::String (n);
            setPlainValue (processor, prefix + "_enabled", n == 1 ? 1.0f : 0.0f);
            setPlainValue (processor, prefix + "_octave", 0.0f);
            setPlainValue (processor, prefix + "_semitone", 0.0f);
        }

        scope = std::make_unique<QuillmereOscilloscope> (processor);
        // The snapshot test's pixel positions depend on this size; its centre column 62 is half of
        // 124.
        scope->setSize (124, 244);
    }
};
} // namespace

TEST (ScopeAnalysisModel, WindowFollowsTwoCyclesWithinItsLimits)
{
    struct Case
    {
        float sampleRate, frequency, length, oneCycle;
    };

    // At 5 Hz two cycles would need 19200 samples, so the cap of 0.45 * 8192 = 3686.4 applies, and
    // it limits the single cycle (9600 samples) as well.
    const Case cases[] = {
        { 48000.0f, 110.0f, 2.0f * 48000.0f / 110.0f, 48000.0f / 110.0f }, // about 873 samples
        { 48000.0f, 440.0f, 2.0f * 48000.0f / 440.0f, 48000.0f / 440.0f },
        { 48000.0f, 4000.0f, 96.0f, 12.0f },                                // 2 ms is longer than two cycles
        { 48000.0f, 5.0f, 3686.4f, 3686.4f },                               // capped at 45 % of the ring
        { 44100.0f, 110.0f, 2.0f * 44100.0f / 110.0f, 44100.0f / 110.0f },
    };

    for (const auto& c : cases)
    {
        const auto w = ScopeAnalysis::windowFor (c.sampleRate, c.frequency);
        EXPECT_NEAR (w.length, c.length, 0.01f) << c.frequency;
        EXPECT_NEAR (w.oneCycle, c.oneCycle, 0.01f) << c.frequency;
        // The search ends early enough to leave a whole window plus two samples after the trigger.
        // At 48 kHz and 110 Hz that is 8192 - 873 - 2 = 7317, and the search starts 437 samples
        // earlier, at 6880.
        EXPECT_EQ (w.searchEnd, 8192 - (int) std::ceil (w.length) - 2);
        // The lower limit is 1 rather than 0 because a crossing is judged between a sample and the
        // one before it.
        EXPECT_EQ (w.searchStart, std::max (w.searchEnd - (int) std::ceil (w.oneCycle), 1));
    }
}

TEST (ScopeAnalysisModel, TriggersOnTheSteepestRisingCrossingOfTheLastCycle)
{
    ScopeAnalysis analysis;
    auto* s = analysis.getSamples();
    const auto wave = sine (440.0f, 0.5f);

    for (int n = 0; n < ScopeAnalysis::count; ++n)
        s[n] = wave (n);

    analysis.analyse (48000.0f, 440.0f);
    const auto& w = analysis.getWindow();
    const auto t = analysis.getTrigger();

    // The trigger is a fractional position between two samples, so it may lie up to one sample
    // before the search start.
    ASSERT_GE (t, (float) w.searchStart - 1.0f);
    ASSERT_LE (t, (float) w.searchEnd);
    // A rising zero crossing of the sine: its phase there is a whole number of cycles.
    const auto cycles = t * 440.0f / 48000.0f;
    // This measures the distance to the nearest whole cycle; a falling crossing would lie half a
    // cycle away and give 0.5.
    EXPECT_NEAR (cycles - std::round (cycles), 0.0f, 0.001f);

    // Of two crossings the steeper one wins, wherever it lies in the search range.
    std::fill (s, s + ScopeAnalysis::count, 0.0f);
    // Both crossings lie five samples inside the search range. The gentle one rises by 0.2 and the
    // steep one by 0.8.
    const auto gentle = w.searchStart + 5;
    const auto steep = w.searchEnd - 5;
    s[gentle - 1] = -0.1f;
    s[gentle] = 0.1f;
    s[steep - 1] = -0.6f;
    s[steep] = 0.2f;
    // Linear interpolation places the zero at 0.6 / (0.6 + 0.2) = 0.75 of the way from the sample
    // at -0.6 to the one at 0.2.
    EXPECT_FLOAT_EQ (ScopeAnalysis::findTrigger (s, w), (float) (steep - 1) + 0.75f);

    // No rising crossing (a constant offset): the trigger is the search end.
    std::fill (s, s + ScopeAnalysis::count, 0.3f);
    EXPECT_FLOAT_EQ (ScopeAnalysis::findTrigger (s, w), (float) w.searchEnd);
}

TEST (ScopeAnalysisModel, GainDropsAtOnceAndRisesByAFractionOfTheGap)
{
    ScopeAnalysis analysis;
    auto* s = analysis.getSamples();
    // Each call reuses the same analysis, so the gain left by one call is the starting point of
    // the next and the order of the calls matters.
    const auto play = [&] (float amplitude) {
        const auto wave = sine (220.0f, amplitude);
        for (int n = 0; n < ScopeAnalysis::count; ++n)
            s[n] = wave (n);
        analysis.analyse (48000.0f, 220.0f);
    };

    play (2.0f);
    EXPECT_NEAR (analysis.getGain(), 0.85f / 2.0f, 0.002f);
    EXPECT_FALSE (analysis.isSilent());

    play (0.5f);
    const auto target = 0.85f / 0.5f;
    // The target is 1.7, so one step from 0.425 covers 15 % of the gap of 1.275 and lands at about
    // 0.616.
    EXPECT_NEAR (analysis.getGain(), 0.425f + (target - 0.425f) * 0.15f, 0.002f);

    // The points stay inside -1 .. 1 and start at the trigger's zero crossing.
    for (auto p : analysis.getPoints())
        EXPECT_LE (std::abs (p), 1.0f);
    EXPECT_NEAR (analysis.getPoints()[0], 0.0f, 0.01f);

    // Silence keeps the gain and flattens the trace.
    const auto gain = analysis.getGain();
    // With a peak of zero, 0.85 / peak has no finite value, so the gain has to stay where it was.
    play (0.0f);
    EXPECT_TRUE (analysis.isSilent());
    EXPECT_FLOAT_EQ (analysis.getGain(), gain);
    for (auto p : analysis.getPoints())
        EXPECT_EQ (p, 0.0f);
}

TEST (ScopeAnalysisModel, CaptionNamesTheNoteOfTheDisplayFrequency)
{
    EXPECT_EQ (ScopeAnalysis::frequencyCaption (110.0f), "A1  110 Hz");
    // Octaves are numbered so that MIDI note 60 is C3, and the frequency is rounded to whole
    // hertz: 261.6256 reads as 262.
    EXPECT_EQ (ScopeAnalysis::frequencyCaption (261.6256f), "C3  262 Hz");
    EXPECT_EQ (ScopeAnalysis::noteName (440.0f), "A3");
    // 7 Hz comes out near note -3, and 20000 Hz below near note 135.
    EXPECT_EQ (ScopeAnalysis::noteName (7.0f), "");       // below MIDI note 0
    EXPECT_EQ (ScopeAnalysis::noteName (20000.0f), "");   // above note 127
}

TEST_F (ScopeFixture, NothingPlayedShowsPlayANoteAt110Hz)
{
    scope->timerCallback();
    EXPECT_TRUE (scope->isSilent());
    EXPECT_FLOAT_EQ (scope->getDisplayFrequency(), 110.0f);
    EXPECT_NEAR (scope->getAnalysis().getWindow().length, 872.73f, 0.01f);
    EXPECT_EQ (scope->getCaption(), "PLAY A NOTE");
}

TEST_F (ScopeFixture, DisplayFollowsTheLowestSoundingOscillator)
{
    struct Case
    {
        bool osc1On, osc2On;
        float osc1Octave, osc2Semitone;
        float expected;
    };

    // The lowest enabled oscillator sets the pitch: in the third case oscillator 1 is at 880 Hz
    // and oscillator 2, seven semitones up, at about 659 Hz, so 659 is expected. The last case
    // shows that a disabled oscillator's octave is ignored.
    const Case cases[] = {
        { true, false, 0.0f, 0.0f, 440.0f },
        { true, true, -1.0f, 0.0f, 220.0f },  // oscillator 1 an octave down, 2 at unison
        { true, true, 1.0f, 7.0f, 440.0f * std::pow (2.0f, 7.0f / 12.0f) },
        { false, false, -2.0f, 0.0f, 440.0f }, // all off: offset 0
    };

    processor.lowestNoteFrequency.store (440.0f);

    for (const auto& c : cases)
    {
        // All four values are written for each case, so nothing carries over from the one before.
        setPlainValue (processor, "osc1_enabled", c.osc1On ? 1.0f : 0.0f);
        setPlainValue (processor, "osc2_enabled", c.osc2On ? 1.0f : 0.0f);
        setPlainValue (processor, "osc1_octave", c.osc1Octave);
        setPlainValue (processor, "osc2_semitone", c.osc2Semitone);
        scope->timerCallback();
        EXPECT_NEAR (scope->getDisplayFrequency(), c.expected, 0.01f);
    }
}

TEST_F (ScopeFixture, SineShowsTwoCyclesWithItsNote)
{
    processor.lowestNoteFrequency.store (220.0f);
    fillRing (processor.scopeRing, sine (220.0f, 0.4f), 1234);

    scope->timerCallback();
    EXPECT_FALSE (scope->isSilent());
    EXPECT_EQ (scope->getCaption(), "A2  220 Hz");
    EXPECT_NEAR (scope->getAnalysis().getWindow().length, 2.0f * 48000.0f / 220.0f, 0.01f);

    // Two cycles across 160 points: the trace rises from zero, crosses zero rising again halfway.
    const auto& points = scope->getAnalysis().getPoints();
    EXPECT_NEAR (points[0], 0.0f, 0.02f);
    // One cycle takes about 80 points, so points 20 and 100 lie near the positive peaks and point
    // 60 near the trough.
    EXPECT_GT (points[20], 0.0f);
    EXPECT_NEAR (points[159], 0.0f, 0.02f);
    EXPECT_LT (points[60], 0.0f);
    EXPECT_GT (points[100], 0.0f);
}

TEST_F (ScopeFixture, NonFiniteValuesReadAsNoNoteAndSilence)
{
    processor.lowestNoteFrequency.store (std::numeric_limits<float>::quiet_NaN());
    fillRing (processor.scopeRing, [] (int) { return std::numeric_limits<float>::infinity(); });
    scope->timerCallback();
    EXPECT_FLOAT_EQ (scope->getDisplayFrequency(), 110.0f);
    EXPECT_TRUE (scope->isSilent());

    processor.lowestNoteFrequency.store (std::numeric_limits<float>::infinity());
    auto wave = sine (110.0f, 0.5f);
    // Only every seventh sample is NaN here, so there is still a signal to draw; a NaN that got
    // into the gain would spread to the points.
    fillRing (processor.scopeRing, [&] (int n) { return n % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : wave (n); });
    scope->timerCallback();
    EXPECT_FLOAT_EQ (scope->getDisplayFrequency(), 110.0f);
    for (auto p : scope->getAnalysis().getPoints())
        EXPECT_TRUE (std::isfinite (p));
}

TEST_F (ScopeFixture, RepaintsOnlyWhenThePictureChanges)
{
    scope->timerCallback();
    // The first update asks for one repaint even in silence; the later counts are measured from
    // it.
    const auto first = scope->getRepaintRequests();
    EXPECT_EQ (first, 1);

    for (int i = 0; i < 5; ++i)
        scope->timerCallback();
    EXPECT_EQ (scope->getRepaintRequests(), first); // silence stays silence

    processor.lowestNoteFrequency.store (220.0f);
    scope->timerCallback();
    EXPECT_EQ (scope->getRepaintRequests(), first); // a note with no signal changes no pixel

    fillRing (processor.scopeRing, sine (220.0f, 0.4f));
    scope->timerCallback();
    EXPECT_EQ (scope->getRepaintRequests(), first + 1);
}

TEST_F (ScopeFixture, SnapshotShowsTheScreenTheTraceAndTheDimmedSilence)
{
    // The result is a brightness from 0 to 1, not a position, so the check does not depend on the
    // height at which the trace crosses the column.
    const auto traceRow = [&] (const juce::Image& image) {
        // The centre column of the plot, looking for the brightest pixel: the trace.
        auto best = 0.0f;
        for (int y = 12; y < 220; ++y)
            best = std::max (best, image.getPixelAt (62, y).getBrightness());
        return best;
    };

    scope->timerCallback();
    // This picture has to be taken before the next update, since a snapshot paints the component's
    // current state.
    const auto silent = scope->createComponentSnapshot (scope->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (pixelNear (silent, 20, 30, juce::Colour (0xff0d0f0d), 8));

    processor.lowestNoteFrequency.store (220.0f);
    fillRing (processor.scopeRing, sine (220.0f, 0.4f));
    scope->timerCallback();
    const auto playing = scope->createComponentSnapshot (scope->getLocalBounds(), true, 1.0f);

    EXPECT_GT (traceRow (playing), traceRow (silent) + 0.2f);
    // Well above the trace's peak the screen stays dark.
    EXPECT_LT (playing.getPixelAt (20, 14).getBrightness(), 0.15f);
}
