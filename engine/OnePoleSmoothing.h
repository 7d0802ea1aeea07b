#pragma once

#include <cmath>

namespace quillmere
{
// The audio thread's parameter smoothing: a one-pole filter whose coefficient gives the time
// constant `seconds`, worked out when the owner is prepared.
inline float onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// One step of `value` toward `target`; within `snap` of it the value lands on the target, so a
// setting that has arrived compares equal to it.
template <typename Value>
void smoothTowards (Value& value, Value target, float coefficient, Value snap = Value (0.00001)) noexcept
{
    value += (target - value) * (Value) coefficient;

    if (std::abs (target - value) < snap)
        value = target;
}
} // namespace quillmere
