#pragma once

#include <atomic>
#include <cmath>

namespace quillmere
{
// A parameter as the audio thread reads it: the framework's atomic raw value, looked up once by id
// when the processor is built (see ParameterBinding), and the layout's default for that id.
struct RawParameter
{
    const std::atomic<float>* value = nullptr;
    float defaultValue = 0.0f;
};

// The reading rules, written once. A value that is not a finite number reads as the parameter's
// default, so nothing a host sends can reach the sound or an index as NaN. A parameter that was
// never bound (only voices built by hand in tests) reads as its default. Loads are relaxed: the
// framework stores raw values without ordering anyway.
inline float readFloat (RawParameter p) noexcept
{
    if (p.value == nullptr)
        return p.defaultValue;

    const auto v = p.value->load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : p.defaultValue;
}

// On above 0.5.
inline bool readBool (RawParameter p) noexcept
{
    return readFloat (p) > 0.5f;
}

// On from 0.5 upwards: the one switch that counts its midpoint as on.
inline bool readBoolFromHalf (RawParameter p) noexcept
{
    return readFloat (p) >= 0.5f;
}

// Rounded to the nearest integer with halves to even (the default floating-point rounding mode, as
// the framework's own choice and int parameters round), then clamped to minimum..maximum.
inline int readInt (RawParameter p, int minimum, int maximum) noexcept
{
    const auto rounded = std::nearbyint (readFloat (p));

    if (rounded <= (float) minimum)
        return minimum;

    if (rounded >= (float) maximum)
        return maximum;

    return (int) rounded;
}

// A choice index: 0 .. numChoices - 1.
inline int readChoice (RawParameter p, int numChoices) noexcept
{
    return readInt (p, 0, numChoices - 1);
}
} // namespace quillmere
