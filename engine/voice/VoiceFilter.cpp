/*
 * Runs the filter on a chunk of audio by packing voices side by side into lanes, two per voice for
 * left and right, calling the lane kernels once and unpacking the result. The settings stored by
 * setControls feed the per-sample cutoffs and resonances, which must be filled before the chunk is
 * filtered. Between chunks each filter owns its state rows; the workspace holds only a transposed
 * copy during a call. A single voice takes the same path as a group, with a count of one and its
 * own workspace.
 */
#include "engine/voice/VoiceFilter.h"

#include "engine/voice/HalfBandOversampler.h"

#include <cmath>

namespace
{
// Fallback sizes for a voice that renders before it was ever prepared.
constexpr double unpreparedSampleRate = 44100.0;
constexpr int unpreparedChunkSize = 512;


// What a lane no voice uses filters: silence through a valid filter.
constexpr float idleCutoff = 1000.0f, idleResonance = 0.707f;

const voicelanes::Design& oversamplerDesign()
{
    // Designed once, on the first call; later filters copy the finished design into their own
    // member.
    static const auto design = designHalfBandOversampler();
    return design;
}
} // namespace

// prepare overwrites the smoothing coefficient, so its initial 1 is saved and put back. With 1, a
// glide covers the whole distance to its target in a single sample.
VoiceFilter::VoiceFilter() : design (oversamplerDesign())
{
    // Sized so that a render before the first prepare still has somewhere to work; the smoothing
    // coefficient stays 1 until then.
    const auto coefficient = smoothingCoefficient;
    prepare (unpreparedSampleRate, unpreparedChunkSize);
    smoothingCoefficient = coefficient;
}

// Allocates the per-sample arrays and the workspace and clears all states. The smoothed cutoff and
// resonance keep their values.
void VoiceFilter::prepare (double newSampleRate, int maxChunkSize)
{
    sampleRate = newSampleRate;
    // Keeps the cutoff below half the voice's rate: 21600 Hz at 48 kHz.
    maxCutoff = (float) (0.45 * newSampleRate);
    // One-pole step for a 12 ms time constant. At 48 kHz that is 576 samples, so each sample
    // covers about 0.00173 of the remaining distance.
    smoothingCoefficient = 1.0 - std::exp (-1.0 / (0.012 * newSampleRate));

    const auto oversampledRate = (float) (2.0 * newSampleRate);
    // The 60 Hz corner is prewarped at the doubled rate, because the feedback high-pass runs
    // inside the oversampled loop.
    const auto t = std::tan (60.0f * juce::MathConstants<float>::pi / oversampledRate);
    highPassCoefficient = t / (1.0f + t);

    // At least one slot, since the held check in processTogether reads the first element.
    const auto size = (size_t) std::max (1, maxChunkSize);
    cutoffPerSample.assign (size, 0.0f);
    resonancePerSample.assign (size, 0.0f);
    ownWorkspace.prepare (1, (int) size);
    reset();
}

// Clears both channels of rows first up to, but not including, end.
void VoiceFilter::clearRows (int first, int end) noexcept
{
    for (int r = first; r < end; ++r)
        states[r][0] = states[r][1] = 0.0f;
}

void VoiceFilter::reset() noexcept
{
    clearRows (0, voicelanes::row::numStates);
}

void VoiceFilter::resetFilters() noexcept
{
    // Relies on the oversampler's rows coming before all the filters' rows.
    clearRows (voicelanes::row::endOfOversampler, voicelanes::row::numStates);
}

void VoiceFilter::resetSecondStage() noexcept
{
    clearRows (voicelanes::row::clean + 2, voicelanes::row::clean + 4);
}

// Mode and character are clamped here because they select code paths and form the lane group
// number. Cutoff and resonance stay as given until computeSample clamps them. As an example of the
// key offset, note 72 at 50 % tracking adds 6 semitones, and velocity 0.5 at 100 % sensitivity
// takes off 18.
void VoiceFilter::setControls (const Controls& c, int noteNumber, float velocity) noexcept
{
    enabled = c.enabled;
    mode = std::clamp (c.mode, 0, numFilterModes - 1);
    character = std::clamp (c.character, 0, numFilterCharacters - 1);
    cutoffTarget = c.cutoff;
    resonanceTarget = c.resonance;
    envelopeAmount = c.envelopeAmount;

    fat = std::clamp (c.drive / 100.0f, 0.0f, 1.0f);
    // The gain never falls below 1, so the division by its tanh stays finite; the normaliser
    // brings an input of 1 back to 1. The mix reaches 1 at a quarter of the range: a drive of 10 %
    // gives gain 1.5 and mix 0.4, 25 % gives 2.25 and 1.
    driveGain = 5.0f * fat + 1.0f;
    driveNormaliser = 1.0f / std::tanh (driveGain);
    driveMix = std::min (4.0f * fat, 1.0f);

    // Key tracking pivots on middle C; full velocity sensitivity takes up to three octaves off.
    keyOffset = (float) (noteNumber - 60) * std::clamp (c.keyTrack / 100.0f, 0.0f, 1.0f)
                + (velocity - 1.0f) * std::clamp (c.velocityAmount / 100.0f, 0.0f, 1.0f) * 36.0f;
    // The floor keeps the logarithm finite for a zero or negative cutoff. It must be set before
    // the jump below, which copies it.
    log2Target = std::log2 ((double) std::max (cutoffTarget, minimumCutoff));

    if (! smoothingInitialised)
    {
        jumpToTargets();
        smoothingInitialised = true;
    }
}

void VoiceFilter::jumpToTargets() noexcept
{
    smoothedLog2Cutoff = log2Target;
    smoothedResonance = (double) resonanceTarget;
}

int VoiceFilter::getLaneGroup() const noexcept
{
    // Mode is below numFilterModes, so each combination gets its own number. Only whether the
    // drive is on counts, since its amount is carried per lane.
    return enabled ? (character * numFilterModes + mode) * 2 + (fat > 0.0f ? 1 : 0) : -1;
}

void VoiceFilter::process (juce::AudioBuffer<float>& signal, int numSamples) noexcept
{
    if (! enabled)
    {
        // Old samples left in the oversampler would otherwise sound when the filter comes back on.
        // The filters' own rows are left alone here.
        clearRows (0, voicelanes::row::endOfOversampler);
        return;
    }

    numSamples = std::clamp (numSamples, 0, std::min (signal.getNumSamples(), (int) cutoffPerSample.size()));

    auto* self = this;
    auto* signalPointer = &signal;
    processTogether (&self, &signalPointer, 1, numSamples, ownWorkspace);
}

void VoiceFilter::Workspace::prepare (int maxVoices, int maxChunkSize)
{
    // Lanes for every voice's two channels, padded to whole vectors of the widest kernels.
    const auto lanes = 2 * std::clamp (maxVoices, 1, voicelanes::maxVoices);
    const auto& kernels = voicelanes::kernelChoice().forLanes (lanes);
    // Rounds up to whole vectors: 6 lanes with 8-lane kernels take 8.
    laneCapacity = (lanes + kernels.lanes - 1) / kernels.lanes * kernels.lanes;
    chunkCapacity = std::max (1, maxChunkSize);

    const auto size = (size_t) laneCapacity * (size_t) chunkCapacity;
    signal.assign (size, 0.0f);
    // Two oversampled values for each input sample and lane.
    oversampled.assign (2 * size, 0.0f);
    cutoff.assign (size, idleCutoff);
    resonance.assign (size, idleResonance);
}

void VoiceFilter::processTogether (VoiceFilter* const* filters, juce::AudioBuffer<float>* const* signals, int count,
                                   int numSamples, Workspace& w) noexcept
{
    using namespace voicelanes;

    const auto& kernels = kernelChoice().forLanes (2 * count);
    const auto usedLanes = 2 * count;
    const auto stride = (usedLanes + kernels.lanes - 1) / kernels.lanes * kernels.lanes;
    numSamples = std::min (numSamples, w.chunkCapacity);

    // Returns with signals and states untouched when there is nothing to do or the lanes do not
    // fit the workspace.
    if (count <= 0 || stride > w.laneCapacity || numSamples <= 0)
        return;

    // Mode, character, rates and the drive switch are read from the first filter for the whole
    // group. The sample rate is not part of the lane group number, so the filters must also have
    // been prepared at the same rate.
    const auto& first = *filters[0];
    auto& rows = w.states.rows;

    // Mostly the cutoffs and resonances are held through a chunk: then one row of them serves.
    const auto held = [numSamples] (const std::vector<float>& values)
    {
        return std::all_of (values.begin() + 1, values.begin() + numSamples, [&] (float x) { return x == values[0]; });
    };
    auto settingsHeld = true;

    // A single moving cutoff or resonance in the group makes every voice use one row per sample.
    for (int v = 0; v < count && settingsHeld; ++v)
        settingsHeld = held (filters[v]->cutoffPerSample) && held (filters[v]->resonancePerSample);

    const auto settingsRows = settingsHeld ? 1 : numSamples;

    // Into the lanes: the voices' signals, cutoffs, resonances and states; the lanes past the
    // voices filter silence.
    for (int v = 0; v < count; ++v)
    {
        const auto& f = *filters[v];
        const auto& signal = *signals[v];
        const auto* left = signal.getReadPointer (0);
        // A mono signal feeds both lanes, so the right lane's states follow the left's input.
        const auto* right = signal.getNumChannels() > 1 ? signal.getReadPointer (1) : left;
        const auto lane = 2 * v;

        for (int i = 0; i < numSamples; ++i)
        {
            // Samples are rows and lanes are columns: with a stride of 8, sample 5 of voice 1
            // lands at 42 and 43.
            const auto at = (size_t) i * (size_t) stride + (size_t) lane;
            w.signal[at] = left[i];
            w.signal[at + 1] = right[i];
        }

        for (int i = 0; i < settingsRows; ++i)
        {
            const auto at = (size_t) i * (size_t) stride + (size_t) lane;
            w.cutoff[at] = w.cutoff[at + 1] = f.cutoffPerSample[(size_t) i];
            w.resonance[at] = w.resonance[at + 1] = f.resonancePerSample[(size_t) i];
        }

        for (int r = 0; r < row::numStates; ++r)
        {
            rows[r][lane] = f.states[r][0];
            rows[r][lane + 1] = f.states[r][1];
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            rows[row::driveGain][lane + ch] = f.driveGain;
            rows[row::driveNormaliser][lane + ch] = f.driveNormaliser;
            rows[row::driveMix][lane + ch] = f.driveMix;
        }
    }

    // The workspace still holds the previous call's values, so the padding lanes are rewritten
    // each time.
    for (int lane = usedLanes; lane < stride; ++lane)
    {
        for (int i = 0; i < numSamples; ++i)
            w.signal[(size_t) i * (size_t) stride + (size_t) lane] = 0.0f;

        for (int i = 0; i < settingsRows; ++i)
        {
            const auto at = (size_t) i * (size_t) stride + (size_t) lane;
            w.cutoff[at] = idleCutoff;
            w.resonance[at] = idleResonance;
        }

        for (int r = 0; r < row::numStates; ++r)
            rows[r][lane] = 0.0f;

        // With a mix of 0 the drive formula returns its input, so silence stays silence.
        rows[row::driveGain][lane] = rows[row::driveNormaliser][lane] = 1.0f;
        rows[row::driveMix][lane] = 0.0f;
    }

    Chunk chunk;
    chunk.states = &w.states;
    chunk.design = &first.design;
    chunk.signal = w.signal.data();
    chunk.oversampled = w.oversampled.data();
    chunk.cutoff = w.cutoff.data();
    chunk.resonance = w.resonance.data();
    chunk.stride = stride;
    // A step of 0 keeps every sample on the single settings row filled above.
    chunk.settingsStride = settingsHeld ? 0 : stride;
    chunk.numSamples = numSamples;
    chunk.mode = first.mode;
    chunk.drive = first.fat > 0.0f;
    chunk.sampleRate = first.sampleRate;
    chunk.highPassCoefficient = first.highPassCoefficient;

    switch ((FilterCharacter) first.character)
    {
        case FilterCharacter::ladder: chunk.shaper = Shaper::ladder; break;
        case FilterCharacter::acid: chunk.shaper = Shaper::acid; break;
        case FilterCharacter::vintageSvf: chunk.shaper = Shaper::vintage; break;
        case FilterCharacter::clean:
        default: chunk.shaper = Shaper::none; chunk.clean = true; break;
    }

    processLanes (kernels, chunk, stride);

    // Back to the voices. The all-pass sections' states snap to zero after every chunk, as the
    // framework's oversampler does.
    constexpr int endOfSections = row::downDelayed + downDelayedSections;

    for (int v = 0; v < count; ++v)
    {
        auto& f = *filters[v];
        auto& signal = *signals[v];
        auto* left = signal.getWritePointer (0);
        // In mono the right lane's output is dropped, though its states are still stored below.
        auto* right = signal.getNumChannels() > 1 ? signal.getWritePointer (1) : nullptr;
        const auto lane = 2 * v;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = (size_t) i * (size_t) stride + (size_t) lane;
            left[i] = w.signal[at];

            if (right != nullptr)
                right[i] = w.signal[at + 1];
        }

        for (int r = 0; r < row::numStates; ++r)
            for (int ch = 0; ch < 2; ++ch)
            {
                auto value = rows[r][lane + ch];

                // Only the oversampler sections' rows are snapped; later rows go back exactly as
                // the kernels left them.
                if (r < endOfSections)
                    juce::dsp::util::snapToZero (value);

                f.states[r][ch] = value;
            }
    }
}
