#pragma once

// The choices of "Delay Division", in their order.
enum class DelayDivision
{
    whole = 0,
    half,
    quarter,
    eighth,
    sixteenth,
    dottedEighth,
    tripletEighth,
    dottedSixteenth,
    tripletSixteenth
};

// The tempo-synced delay's running state besides the delay line itself.
struct DelayState
{
    float currentDelay = -1.0f;       // samples; negative until the first block after a reset
    float targetDelay = 0.0f;         // samples, the time a crossfade runs to
    float crossfadeProgress = 0.0f;   // 0 = no crossfade running
    float crossfadeStep = 0.0f;       // per sample: a 20 ms crossfade
    float smoothedFeedback = 0.0f;
    float smoothedMix = 0.0f;
    float smoothedPingPong = 0.0f;
    float smoothingCoefficient = 1.0f; // one pole, 10 ms
    bool smoothingInitialised = false;
};

namespace quillmere
{
// The length of a division in beats (quarter notes).
double delayDivisionBeats (DelayDivision division) noexcept;

// The delay a division asks for at a tempo, in samples, kept within the line (1 sample .. 7.95 s).
float delayTimeInSamples (DelayDivision division, double bpm, double sampleRate) noexcept;
} // namespace quillmere
