#pragma once

// The clean model's knobs, in the order the engine indexes them.
namespace clean_ids
{
inline constexpr const char* volume = "clean_volume";
inline constexpr const char* treble = "clean_treble";
inline constexpr const char* bass = "clean_bass";
inline constexpr const char* reverb = "clean_reverb";
inline constexpr const char* tremSpeed = "clean_trem_speed";
inline constexpr const char* tremIntensity = "clean_trem_intensity";

inline constexpr const char* all[] = { volume, treble, bass, reverb, tremSpeed, tremIntensity };
} // namespace clean_ids
