#pragma once

namespace quillmere
{
// The parameters of the layout that the engine never reads. The fixed LFO amounts of the earlier
// parameter set stay in the layout only so that states and presets made with it keep their
// values: loading such a state or preset moves the first amount that is not negligible into LFO
// 1's destination and depth. Checked in this order.
struct LegacyLfoAmount
{
    const char* id;
    int target; // the LFO destination the amount becomes
};

inline constexpr LegacyLfoAmount legacyLfoAmounts[] = {
    { "lfo_master_filter", 1 }, // Filter Cutoff
    { "lfo_osc1_tune", 4 },     // OSC 1 Detune
    { "lfo_osc2_tune", 5 },
    { "lfo_osc3_tune", 6 },
    { "lfo_osc4_tune", 7 },
};
} // namespace quillmere
