/*
 * Runs the same voices along two paths and requires the results to match: filters and envelopes
 * side by side in vector lanes on one path, and a reference kernel set or the voices one by one on
 * the other. Both paths get the same input, from generators with fixed seeds, so a difference can
 * only come from the processing. State carries over from chunk to chunk, so the checks also cover
 * what a chunk leaves behind, not just the samples it produces. The drive curve is the exception:
 * it is measured against a double-precision tanh, within a tolerance.
 */
#include "engine/voice/VoiceLaneMath.h"
#include "engine/voice/VoiceLanes.h"
#include "engine/voice/AnalogEnvelope.h"
#include "engine/voice/HalfBandOversampler.h"
#include "engine/voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace voicelanes;

// One row of the test table. The name is used just to label failures; shaper and clean are handed
// on to the kernels as two separate settings.
struct Character
{
    const char* name;
    Shaper shaper;
    bool clean;
};

constexpr Character characters[] = {
    { "Clean", Shaper::none, true },
    { "Ladder", Shaper::ladder, false },
    { "Acid", Shaper::acid, false },
    { "Vintage SVF", Shaper::vintage, false },
};

// A chunk of every lane with its own signal, cutoffs (some held, some moving) and resonances.
struct LaneRig
{
    // The signal and settings buffers are interleaved by lane: sample i of a lane sits at i *
    // maxLanes + lane, so one sample of all the lanes is contiguous.
    static constexpr int numSamples = 96;

    // The seed is fixed, so two rigs hold identical signals, settings and states, and results from
    // different kernel sets can be compared directly. The vectors declared further down already
    // have their size here, because members are initialised before the constructor body runs.
    LaneRig()
    {
        juce::Random random (11);
        // The states have no initialiser of their own. Clearing the whole object matters because
        // the rows are later compared byte by byte, including those this constructor doesn't fill.
        std::memset (&states, 0, sizeof (states));

        for (int lane = 0; lane < maxLanes; ++lane)
        {
            const auto gain = 1.0f + 5.0f * random.nextFloat();
            states.rows[row::driveGain][lane] = gain;
            // Scales the saturation so that an input of 1 comes out as 1: for a gain of 1, tanh
            // gives about 0.762 and the normaliser is about 1.313. The gain is at least 1, so
            // there is no division by zero.
            states.rows[row::driveNormaliser][lane] = 1.0f / std::tanh (gain);
            states.rows[row::driveMix][lane] = random.nextFloat();
            auto cutoff = 30.0f + 15000.0f * random.nextFloat();
            auto resonance = 0.1f + 9.9f * random.nextFloat();

            for (int i = 0; i < numSamples; ++i)
            {
                const auto at = (size_t) (i * maxLanes + lane);

                // Lanes 0, 3, 6 and so on hold one cutoff for the whole chunk; the others jump to
                // a new one every seven samples. Held and moving lanes therefore sit next to each
                // other in the same vector.
                if (lane % 3 != 0 && i % 7 == 0)
                    cutoff = 30.0f + 15000.0f * random.nextFloat();

                // Lanes 1, 5, 9 and so on also change resonance, every eleven samples, so these
                // steps mostly fall on different samples from the cutoff's.
                if (lane % 4 == 1 && i % 11 == 0)
                    resonance = 0.1f + 9.9f * random.nextFloat();

                signal[at] = 2.0f * random.nextFloat() - 1.0f;
                cutoff_[at] = cutoff;
                resonance_[at] = resonance;
            }
        }
    }

    // Hands out pointers into this rig and copies no audio, so the rig has to outlive the chunk.
    // Calling it again doesn't refill anything: the next pass starts from whatever the last one
    // left in the signal and the states.
    Chunk chunk (Shaper shaper, bool clean, int mode, bool drive)
    {
        Chunk c;
        c.states = &states;
        c.design = &design;
        c.signal = signal.data();
        c.oversampled = oversampled.data();
        c.cutoff = cutoff_.data();
        c.resonance = resonance_.data();
        c.stride = c.settingsStride = maxLanes;
        c.numSamples = numSamples;
        c.mode = mode;
        c.shaper = shaper;
        c.drive = drive;
        c.clean = clean;
        c.sampleRate = 48000.0;
        c.highPassCoefficient = 0.004f;
        return c;
    }

    Design design = designHalfBandOversampler();
    LaneStates states;
    std::vector<float> signal = std::vector<float> (numSamples * maxLanes);
    // Twice the length of the signal, with room for two oversampled values per sample in each
    // lane.
    std::vector<float> oversampled = std::vector<float> (2 * numSamples * maxLanes);
    std::vector<float> cutoff_ = std::vector<float> (numSamples * maxLanes);
    std::vector<float> resonance_ = std::vector<float> (numSamples * maxLanes);
};
} // namespace

// Every kernel set this processor runs filters each lane to the same bits as the baseline, states
// included: the instruction set chosen at start-up never changes the sound.
TEST (VoiceLanes, EveryInstructionSetFiltersAlike)
{
    const auto& choice = kernelChoice();
    // Set 0 is the baseline for the rest of the test, so without at least one set there is nothing
    // to go on with, and the test has to stop here.
    ASSERT_GE (choice.count, 1);

    for (const auto& character : characters)
    {
        for (int mode = 0; mode < 6; ++mode)
        {
            for (const auto drive : { false, true })
            {
                LaneRig reference;

                // Twice: the second chunk starts from the first one's states.
                for (int pass = 0; pass < 2; ++pass)
                    processLanes (*choice.sets[0], reference.chunk (character.shaper, character.clean, mode, drive), maxLanes);

                // A fresh rig for each set, so no set sees states or audio touched by another.
                // Where the processor runs just one set, this loop has no rounds.
                for (int k = 1; k < choice.count; ++k)
                {
                    LaneRig rig;

                    for (int pass = 0; pass < 2; ++pass)
                        processLanes (*choice.sets[k], rig.chunk (character.shaper, character.clean, mode, drive), maxLanes);

                    const auto context = juce::String (choice.sets[k]->name) + " " + character.name + " mode "
                                         + juce::String (mode) + (drive ? " with drive" : "");
                    // Bytes are compared rather than floats, which makes it stricter: 0.0 and -0.0
                    // count as different, while NaNs with the same bits count as equal.
                    EXPECT_EQ (std::memcmp (rig.signal.data(), reference.signal.data(), rig.signal.size() * sizeof (float)), 0)
                        << context;
                    EXPECT_EQ (std::memcmp (rig.states.rows, reference.states.rows, sizeof (rig.states.rows)), 0) << context;
                }
            }
        }
    }
}

// Filters that go through the lanes together come out exactly as each filtered alone, whatever
// their notes, velocities and cutoff movements.
TEST (VoiceLanes, VoicesFilteredTogetherSoundAsAlone)
{
    constexpr int voices = 5, chunk = 128;
    constexpr double rate = 44100.0;

    for (int c = 0; c < 4; ++c)
    {
        // Each voice has two filters that get the same calls and the same input. They differ only
        // in the last step, where one is processed by itself and the other as part of the group.
        std::array<VoiceFilter, voices> together, alone;
        std::array<juce::AudioBuffer<float>, voices> togetherSignal, aloneSignal;
        VoiceFilter::Workspace workspace;
        // Sized once for the largest group and chunk used, then shared by all four passes.
        workspace.prepare (voices, chunk);

        VoiceFilter::Controls controls;
        controls.enabled = true;
        controls.character = c;
        controls.mode = 3;
        controls.cutoff = 900.0f;
        controls.resonance = 3.0f;
        controls.drive = 40.0f;
        controls.keyTrack = 60.0f;
        controls.velocityAmount = 50.0f;

        for (int v = 0; v < voices; ++v)
        {
            for (auto* f : { &together[(size_t) v], &alone[(size_t) v] })
            {
                f->prepare (rate, chunk);
                f->reset();
            }

            togetherSignal[(size_t) v].setSize (2, chunk);
            aloneSignal[(size_t) v].setSize (2, chunk);
        }

        juce::Random random (3);

        // The filters are not reset between passes, so any difference in the state left by one
        // pass can show up in the next.
        for (int pass = 0; pass < 4; ++pass)
        {
            std::array<VoiceFilter*, voices> group {};
            std::array<juce::AudioBuffer<float>*, voices> signals {};

            for (int v = 0; v < voices; ++v)
            {
                const auto index = (size_t) v;

                for (auto* f : { &together[index], &alone[index] })
                {
                    // Notes run 40, 47, 54, 61, 68 and velocities from 0.3 to 0.9, so with key
                    // tracking and velocity amount turned up the voices differ in their settings.
                    f->setControls (controls, 40 + 7 * v, 0.3f + 0.15f * (float) v);

                    // Fills in the modulation for the whole chunk before the audio is processed.
                    // The sine's phase counts on from pass * chunk, so it doesn't jump at chunk
                    // borders, and its speed grows with the voice number.
                    for (int i = 0; i < chunk; ++i)
                        f->computeSample (i, 0.5f, 0.0f, 6.0f * std::sin (0.01f * (float) (pass * chunk + i) * (float) (v + 1)),
                                          0.1f * (float) v);
                }

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < chunk; ++i)
                    {
                        // Drawn once and written to both buffers; a separate draw for each would
                        // give the two filters different input.
                        const auto x = 2.0f * random.nextFloat() - 1.0f;
                        togetherSignal[index].setSample (ch, i, x);
                        aloneSignal[index].setSample (ch, i, x);
                    }

                group[index] = &together[index];
                signals[index] = &togetherSignal[index];
                alone[index].process (aloneSignal[index], chunk);
            }

            // Has to wait until the loop above has set up every voice, since it takes the whole
            // group at once. The single filters had no such need and have already run.
            VoiceFilter::processTogether (group.data(), signals.data(), voices, chunk, workspace);

            for (int v = 0; v < voices; ++v)
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_EQ (std::memcmp (togetherSignal[(size_t) v].getReadPointer (ch),
                                            aloneSignal[(size_t) v].getReadPointer (ch), chunk * sizeof (float)), 0)
                        << "character " << c << " voice " << v << " pass " << pass;
        }
    }
}

// The drive's saturation stays within 1e-4 of tanh at any input it can see, at every drive
// amount; so does the whole drive over a signal's range.
TEST (VoiceLanes, DriveSaturationFollowsTanh)
{
    using V = voicelanemath::Vectors<4>;
    // Covers both signs, zero, tiny values where tanh is nearly a straight line, and huge ones
    // where it is flat. Even 1e30 times the largest gain, 6, still fits in a float, but its square
    // would not.
    const float inputs[] = { -1.0e30f, -1000.0f, -50.0f, -8.0f, -3.0f, -1.0f, -0.5f, -0.1f, -1.0e-3f, -1.0e-7f, 0.0f,
                             1.0e-6f, 1.0e-4f, 0.01f, 0.2f, 0.7f, 1.5f, 4.0f, 20.0f, 87.0f, 1.0e6f, 1.0e30f };
    double worst = 0.0;

    for (const auto fat : { 0.01f, 0.1f, 0.3f, 0.6f, 1.0f })
    {
        const auto gain = 5.0f * fat + 1.0f;
        const auto normaliser = 1.0f / std::tanh (gain);
        // The mix reaches 1 at a quarter of the range: an amount of 0.1 gives a gain of 1.5 and a
        // mix of 0.4, while 0.3 already gives a mix of 1.
        const auto mix = std::min (4.0f * fat, 1.0f);
        const auto saturation = [&] (float x)
        {
            // Adding a scalar to a zero vector copies it into all four lanes, so reading lane 0 is
            // enough. The reference widens the same float values to double, which leaves the
            // approximation and its float rounding as the error.
            const auto y = voicelanemath::saturationLanes<4> (V::F {} + x, V::F {} + gain)[0];
            const auto error = std::abs ((double) y - std::tanh ((double) gain * (double) x));
            worst = std::max (worst, error);
            EXPECT_LT (error, 1.0e-4) << "x " << x << " fat " << fat;
        };

        for (const auto x : inputs)
            saturation (x);

        // Sweeps from -10 to 10 in steps of 0.0005. The whole drive is checked just here, not on
        // the huge inputs above: its dry part grows with x, so float rounding alone would exceed a
        // fixed tolerance there.
        for (int i = -20000; i <= 20000; ++i)
        {
            const auto x = (float) i * 0.0005f;
            saturation (x);

            const auto y = voicelanemath::driveLanes<4> (V::F {} + x, V::F {} + gain, V::F {} + normaliser, V::F {} + mix)[0];
            const auto exact = (double) x + (std::tanh ((double) gain * (double) x) * (double) normaliser - (double) x) * (double) mix;
            EXPECT_NEAR (y, exact, 1.0e-4) << "x " << x << " fat " << fat;
        }
    }

    // A tighter limit on the largest saturation error of all; the looser one per input serves to
    // name the x and amount that failed.
    EXPECT_LT (worst, 1.0e-6);
}

namespace
{
// Picks how the rig sets up its voices. The first three choose the envelope mode at random, all
// linear or all analog; the last parks every voice at its sustain level, with even voices analog
// and odd ones linear.
enum class EnvelopeMix
{
    bothModes,
    linearOnly,
    analogOnly,
    heldAtSustain
};

// Envelopes of every kind in the lanes: in either mode or both, every stage, with and without a
// decay, some released at once, some a few samples before the chunk ends; or every one held.
struct EnvelopeRig
{
    static constexpr int numSamples = 300;
    static constexpr double rate = 48000.0;

    // Two rigs built with the same mix go through the same draws and end in the same state, which
    // lets one run in the lanes and the other serve as the reference.
    explicit EnvelopeRig (EnvelopeMix mix)
    {
        juce::Random random (5);

        for (int v = 0; v < maxVoices; ++v)
        {
            for (auto* e : { &filter[(size_t) v], &amp[(size_t) v] })
            {
                const auto analog = mix == EnvelopeMix::bothModes ? random.nextBool() : mix == EnvelopeMix::analogOnly;

                if (mix == EnvelopeMix::heldAtSustain)
                {
                    e->setSampleRate (rate);
                    e->setParameters (0.0f, 0.0f, 0.2f + 0.05f * (float) v, 0.1f, v % 2 == 0);
                    e->noteOn();

                    // The analog attack and decay take a few samples even at zero times.
                    for (int i = 0; i < 100; ++i)
                        e->getNextSample();

                    continue;
                }

                e->setSampleRate (rate);
                // Every fifth voice gets a zero first time and every seventh, from voice 3, a zero
                // second one, so stages without length occur next to ordinary ones.
                e->setParameters (v % 5 == 0 ? 0.0f : 0.002f * random.nextFloat(), v % 7 == 3 ? 0.0f : 0.003f * random.nextFloat(),
                                  random.nextFloat(), 0.002f * random.nextFloat(), analog);
                e->noteOn();

                // Advances each envelope by 0 to 199 samples, so the chunk starts with voices at
                // different points of their stages.
                for (int i = random.nextInt (200); --i >= 0;)
                    e->getNextSample();

                // The release comes after that advance and before the chunk, so these voices enter
                // the lanes already released, from whatever level they had reached.
                if (v % 3 == 1)
                    e->noteOff();
            }
        }
    }

    // Into the lanes, through one kernel set, and back; filter levels and gains by sample.
    void run (const Kernels& kernels)
    {
        std::memset (&lanes, 0, sizeof (lanes));

        for (int v = 0; v < maxVoices; ++v)
        {
            filter[(size_t) v].copyToLane (lanes, 0, v);
            amp[(size_t) v].copyToLane (lanes, 1, v);
            // The test repeats this exact expression to work out the expected gain; the two have
            // to change together, as the results are compared without tolerance.
            lanes.velocityGain[v] = 0.1f + 0.05f * (float) v;
        }

        EnvelopeChunk chunk;
        chunk.lanes = &lanes;
        chunk.filterLevels = filterLevels.data();
        chunk.gains = gains.data();
        chunk.stride = chunk.numLanes = maxVoices;
        chunk.numSamples = numSamples;
        kernels.envelopes (chunk);

        for (int v = 0; v < maxVoices; ++v)
        {
            filter[(size_t) v].copyFromLane (lanes, 0, v);
            amp[(size_t) v].copyFromLane (lanes, 1, v);
        }
    }

    std::array<AnalogEnvelope, maxVoices> filter, amp;
    EnvelopeLanes lanes {};
    std::vector<float> filterLevels = std::vector<float> (numSamples * maxVoices);
    std::vector<float> gains = std::vector<float> (numSamples * maxVoices);
};
} // namespace

// The envelopes in the lanes give every voice exactly what its own envelopes give sample by
// sample, and stop each voice on the sample its amplitude envelope ends; every kernel set alike.
TEST (VoiceLanes, EnvelopesRunAsEachVoiceAlone)
{
    const auto& choice = kernelChoice();

    for (const auto mix : { EnvelopeMix::bothModes, EnvelopeMix::linearOnly, EnvelopeMix::analogOnly, EnvelopeMix::heldAtSustain })
    {
        // Starts at set 0, unlike the filter test, because the reference here is the envelope
        // class itself and not a kernel set.
        for (int k = 0; k < choice.count; ++k)
        {
            EnvelopeRig lanes (mix), alone (mix);
            lanes.run (*choice.sets[k]);
            auto ended = 0;

            for (int v = 0; v < maxVoices; ++v)
            {
                const auto index = (size_t) v;
                auto length = 0;

                // The sample is taken before the check for the end, so the sample on which the
                // amplitude envelope stops still counts: if it turns inactive on call 41, the
                // length is 41. The filter envelope stops there too, even if it is still running.
                while (length < EnvelopeRig::numSamples)
                {
                    const auto at = (size_t) (length * maxVoices + v);
                    const auto filterLevel = alone.filter[index].getNextSample();
                    const auto gain = alone.amp[index].getNextSample() * (0.1f + 0.05f * (float) v);
                    EXPECT_EQ (lanes.filterLevels[at], filterLevel) << choice.sets[k]->name << " voice " << v << " sample " << length;
                    EXPECT_EQ (lanes.gains[at], gain) << choice.sets[k]->name << " voice " << v << " sample " << length;
                    ++length;

                    if (! alone.amp[index].isActive())
                        break;
                }

                // A voice that ends exactly on the last sample has the full length and is not
                // counted as ended.
                ended += length < EnvelopeRig::numSamples ? 1 : 0;
                EXPECT_EQ (lanes.lanes.length[v], length) << choice.sets[k]->name << " voice " << v;
                EXPECT_EQ (lanes.amp[index].isActive(), alone.amp[index].isActive()) << v;
                // One more step from each envelope compares the state copied back from the lanes,
                // which the levels inside the chunk can't show.
                EXPECT_EQ (lanes.amp[index].getNextSample(), alone.amp[index].getNextSample()) << v;
                EXPECT_EQ (lanes.filter[index].getNextSample(), alone.filter[index].getNextSample()) << v;
            }

            // The rig has voices that end within the chunk and voices that go on.
            if (mix != EnvelopeMix::heldAtSustain)
            {
                // Guards the test itself: if no voice ended, or all did, one of the two cases
                // would go unchecked. Held voices are left out because they are never released.
                EXPECT_GT (ended, 0);
                EXPECT_LT (ended, maxVoices);
            }
        }
    }
}
