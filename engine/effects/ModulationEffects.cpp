// The chorus, flanger and phaser steps of the master chain.
#include "engine/effects/EffectChain.h"

namespace
{
using Block = juce::dsp::AudioBlock<float>;

// Hands `block` to `process` in pieces of at most `pieceLength` samples: the framework's chorus
// and phaser hold buffers of the prepared block size and must never see more at once.
template <typename Process>
void processInPieces (Block block, size_t pieceLength, Process&& process)
{
    if (pieceLength == 0)
        return;

    const auto total = block.getNumSamples();

    for (size_t start = 0; start < total; start += pieceLength)
    {
        auto piece = block.getSubBlock (start, juce::jmin (pieceLength, total - start));
        process (piece);
    }
}
} // namespace

void quillmere::EffectChain::processChorus (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    chorus.setRate (juce::jlimit (0.1f, 5.0f, quillmere::readFloat (fx.chorusRate)));
    chorus.setDepth (juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.chorusAmount)));
    chorus.setCentreDelay (8.0f);
    chorus.setFeedback (0.0f);
    chorus.setMix (juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.chorusMix)));

    const auto runChorus = [this] (Block& piece)
    {
        chorus.process (juce::dsp::ProcessContextReplacing<float> (piece));
    };

    if (buffer.getNumChannels() >= 2)
    {
        processInPieces (Block (buffer).getSubsetChannelBlock (0, 2), (size_t) preparedBlockSize, runChorus);
        return;
    }

    if (buffer.getNumChannels() == 0)
        return;

    // A mono output runs the stereo chorus on two copies of its channel and keeps their mean. After
    // releaseResources the scratch is empty and the chorus is left out until the next preparation.
    if (chorusMonoScratch.getNumChannels() < 2)
        return;

    const auto scratchLength = juce::jmin (chorusMonoScratch.getNumSamples(), preparedBlockSize);

    processInPieces (Block (buffer).getSingleChannelBlock (0), (size_t) scratchLength, [&] (Block& piece)
    {
        const auto length = (int) piece.getNumSamples();
        const auto* in = piece.getChannelPointer (0);
        auto scratch = Block (chorusMonoScratch).getSubBlock (0, (size_t) length);

        for (size_t c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (scratch.getChannelPointer (c), in, length);

        runChorus (scratch);

        auto* out = piece.getChannelPointer (0);
        const auto* left = scratch.getChannelPointer (0);
        const auto* right = scratch.getChannelPointer (1);

        for (int i = 0; i < length; ++i)
            out[i] = (left[i] + right[i]) * 0.5f;
    });

}

void quillmere::EffectChain::resetChorus()
{
    chorus.reset();
}

void quillmere::EffectChain::processFlanger (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    flanger.process (buffer,
                     juce::jlimit (0.05f, 5.0f, quillmere::readFloat (fx.flangerRate)),
                     juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.flangerDepth)),
                     juce::jlimit (-0.95f, 0.95f, quillmere::readFloat (fx.flangerFeedback)),
                     juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.flangerMix)));
}

void quillmere::EffectChain::resetFlanger()
{
    flanger.reset();
}

void quillmere::EffectChain::processPhaser (juce::AudioBuffer<float>& buffer)
{
    const auto& fx = effectSettingParameters;
    phaser.setRate (juce::jlimit (0.05f, 5.0f, quillmere::readFloat (fx.phaserRate)));
    phaser.setDepth (juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.phaserDepth)));
    phaser.setFeedback (juce::jlimit (-0.95f, 0.95f, quillmere::readFloat (fx.phaserFeedback)));
    phaser.setMix (juce::jlimit (0.0f, 1.0f, quillmere::readFloat (fx.phaserMix)));

    if (buffer.getNumChannels() == 0)
        return;

    processInPieces (Block (buffer).getSubsetChannelBlock (0, (size_t) juce::jmin (buffer.getNumChannels(), 2)),
                     (size_t) preparedBlockSize,
                     [this] (Block& piece) { phaser.process (juce::dsp::ProcessContextReplacing<float> (piece)); });
}

void quillmere::EffectChain::resetPhaser()
{
    phaser.reset();
}
