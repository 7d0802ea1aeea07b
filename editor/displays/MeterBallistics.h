#pragma once

namespace quillmere
{
// The output meter's ballistics: a new peak shows at once, the display falls 1 dB per tick and,
// without new blocks, rests at -60 dB; a clipped block keeps the clip light on for 45 ticks.
struct MeterBallistics
{
    static constexpr float noPeak = -100.0f; // the engine's floor: no block since the last tick
    static constexpr float minimumDb = -60.0f;
    static constexpr float maximumDb = 6.0f;
    static constexpr float fallPerTick = 1.0f;
    static constexpr int clipHoldTicks = 45;
    static constexpr int numSegments = 22;

    float displayedDb = minimumDb;
    int clipHold = 0;

    // One tick with the peak and the clip flag taken from the engine. A peak that is not a finite
    // number reads as no new value.
    void tick (float newPeakDb, bool clipped) noexcept;

    // The level drawn: displayedDb limited to -60 .. +6.
    float level() const noexcept;
    // Lit segments: round (limit ((level + 60) / 66, 0, 1) x 22), halves to even.
    int litSegments() const noexcept;
    bool clipLit() const noexcept { return clipHold > 0; }
};
} // namespace quillmere
