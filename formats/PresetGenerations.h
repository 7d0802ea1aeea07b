#pragma once

namespace quillmere::presetGenerations
{
// Parameters that the first generation of presets does not hold: oscillator FM and unison, Filter
// Fat, chord mode, chorus rate and delay ping-pong came with the second.
inline constexpr const char* secondGenerationIds[] = {
    "chord_enabled", "chord_type", "chord_note_01", "chord_note_02", "chord_note_03", "chord_note_04",
    "chord_note_05", "chord_note_06", "chord_note_07", "chord_note_08", "chord_note_09", "chord_note_10",
    "chord_note_11", "fx_chorus_rate", "fx_delay_pingpong", "master_filter_drive", "osc1_fm", "osc2_fm",
    "osc3_fm", "osc4_fm", "osc1_unison", "osc2_unison", "osc3_unison", "osc4_unison",
};

// Parameters that only the third generation holds.
inline constexpr const char* thirdGenerationIds[] = {
    "glide_time", "master_amp_env_analog", "master_filter_character", "master_filter_env_analog",
    "master_filter_keytrack", "master_filter_velocity", "play_mode",
};
} // namespace quillmere::presetGenerations
