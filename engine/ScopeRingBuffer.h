#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

// The latest 8192 samples of a mono mix, written by the audio thread and copied by editor timers.
// Every access is a relaxed atomic load or store: a reader may see a torn frame, which only
// affects one drawn picture.
struct ScopeRingBuffer
{
    static constexpr int size = 8192;

    std::array<std::atomic<float>, size> samples {};
    std::atomic<std::int32_t> writeIndex { 0 }; // samples[writeIndex] is the oldest sample
};

// Appends one block: channel 0, or the mean of channels 0 and 1 when there are two or more.
inline void pushScopeSamples (ScopeRingBuffer& ring, const juce::AudioBuffer<float>& buffer) noexcept
{
    static_assert ((ScopeRingBuffer::size & (ScopeRingBuffer::size - 1)) == 0, "the index wraps by masking");

    auto index = ring.writeIndex.load (std::memory_order_relaxed);
    const auto n = buffer.getNumSamples();

    if (buffer.getNumChannels() > 0)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

        for (int s = 0; s < n; ++s)
        {
            const auto v = right != nullptr ? (left[s] + right[s]) * 0.5f : left[s];
            ring.samples[(size_t) index].store (v, std::memory_order_relaxed);
            index = (index + 1) & (ScopeRingBuffer::size - 1);
        }
    }

    ring.writeIndex.store (index, std::memory_order_relaxed);
}
