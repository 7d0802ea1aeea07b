#pragma once

#include <atomic>
#include <cmath>

namespace quillmere
{
// The reading rules for parameters on the audio thread. Every reader keeps the raw-value pointer it
// looked up once by id; a null pointer (an id missing from the layout) reads as the caller's fixed
// fallback. Loads are relaxed: the framework stores raw values without ordering anyway.
using RawParameter = const std::atomic<float>*;

inline float readFloat (RawParameter p, float fallback) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
}

// On above 0.5.
inline bool readBool (RawParameter p, bool fallback) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) > 0.5f : fallback;
}

// Rounded to the nearest integer with halves to even (the default floating-point rounding mode, as
// the framework's own choice and int parameters round), then clamped to minimum..maximum. A value
// that is not a number reads as the fallback.
inline int readInt (RawParameter p, int minimum, int maximum, int fallback) noexcept
{
    if (p == nullptr)
        return fallback;

    const auto v = p->load (std::memory_order_relaxed);

    if (std::isnan (v))
        return fallback;

    const auto rounded = std::nearbyint (v);

    if (rounded <= (float) minimum)
        return minimum;

    if (rounded >= (float) maximum)
        return maximum;

    return (int) rounded;
}

// A choice index: 0 .. numChoices - 1.
inline int readChoice (RawParameter p, int numChoices, int fallback) noexcept
{
    return readInt (p, 0, numChoices - 1, fallback);
}
} // namespace quillmere
