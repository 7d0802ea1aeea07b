/*
 * Turns the reverb settings into the framework reverb's parameters and runs that reverb in place
 * on a block. processReverb reads the settings anew for each block and passes them through
 * makeReverbParameters before any audio is processed.
 */
#include "engine/effects/ReverbEffect.h"

#include "engine/effects/EffectChain.h"

namespace quillmere
{
juce::Reverb::Parameters makeReverbParameters (ReverbType type, float size, float decaySeconds, float mix) noexcept
{
    struct TypeShape
    {
        float sizeOffset, damping, width;
    };

    static constexpr TypeShape shapes[] = { { 0.0f, 0.68f, 0.75f },    // room
                                            { 0.12f, 0.38f, 1.0f },    // hall
                                            { 0.07f, 0.16f, 1.0f } };  // plate

    // The clamp keeps a type value outside the enum from indexing past the table.
    const auto& shape = shapes[juce::jlimit (0, 2, (int) type)];
    // Maps 0.1 to 10 seconds onto 0 to 1; shorter or longer times stick at the ends.
    const auto d = juce::jlimit (0.0f, 1.0f, (decaySeconds - 0.1f) / 9.9f);

    juce::Reverb::Parameters parameters;
    // A hall of size 0.5 at 10 seconds gives 0.34 + 0.12 + 0.14 + 0.12 = 0.72; at size 1 the sum
    // is 1.06 and is held at 0.95.
    parameters.roomSize = juce::jlimit (0.1f, 0.95f, size * 0.68f + 0.12f + d * 0.14f + shape.sizeOffset);
    parameters.damping = juce::jlimit (0.02f, 0.95f, (1.1f - d * 0.7f) * shape.damping);
    // The framework scales wet by 3 and dry by 2, so these give mix * wet + (1 - mix) * dry.
    parameters.wetLevel = mix / 3.0f;
    parameters.dryLevel = (1.0f - mix) * 0.5f;
    parameters.width = shape.width;
    parameters.freezeMode = 0.0f;
    return parameters;
}
} // namespace quillmere

void quillmere::EffectChain::processReverb (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    const auto type = (ReverbType) quillmere::readChoice (fx.reverbType, 3);
    reverb.setParameters (quillmere::makeReverbParameters (type,
                                                           quillmere::readFloat (fx.reverbSize),
                                                           quillmere::readFloat (fx.reverbDecay),
                                                           quillmere::readFloat (fx.reverbMix)));

    const auto n = buffer.getNumSamples();

    // Channels past the second are left as they are, and a buffer without channels is skipped.
    if (buffer.getNumChannels() >= 2)
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    else if (buffer.getNumChannels() == 1)
        reverb.processMono (buffer.getWritePointer (0), n);
}

void quillmere::EffectChain::resetReverb()
{
    reverb.reset();
}
