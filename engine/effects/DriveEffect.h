#pragma once

#include <array>
#include <cmath>

// The drive's curves, in the order of the "Drive Type" choices.
enum class DriveType
{
    tape = 0,
    tube = 1,
    diode = 2,
    fuzz = 3
};

// The filter memories of one channel of the drive, at the oversampled rate.
struct DriveChannelState
{
    float toneLowPass = 0.0f;
    float dcPreviousInput = 0.0f;
    float dcPreviousOutput = 0.0f;
};

using DriveState = std::array<DriveChannelState, 2>;

// The drive's settings for one block, worked out from the parameters.
struct DriveSettings
{
    float preGain = 1.0f;
    float postGain = 1.0f;
    float toneCoefficient = 0.0f; // h of the tone low-pass lp += (y - lp) * (1 - h)
    float dcPole = 0.995f;
    float mix = 1.0f;
    DriveType type = DriveType::tape;
};

namespace quillmere
{
// Oversampling of the drive: 2^3 = 8 times.
constexpr int driveOversamplingStages = 3;
constexpr int driveOversamplingFactor = 1 << driveOversamplingStages;

DriveSettings makeDriveSettings (float amount, float toneHz, float mix, DriveType type, double sampleRate) noexcept;

inline float driveShape (DriveType type, float s) noexcept
{
    switch (type)
    {
        case DriveType::tube:
            // An offset curve for even harmonics, shifted back so that silence stays silent.
            return std::tanh (s + 0.3f) - 0.2913126f;
        case DriveType::diode:
            return s / std::sqrt (std::sqrt (s * s * s * s + 1.0f));
        case DriveType::fuzz:
            // An asymmetric hard clip.
            return std::fmin (std::fmax (1.5f * s + 0.15f, -0.7f), 1.0f);
        case DriveType::tape:
            break;
    }

    return std::tanh (s);
}
} // namespace quillmere
