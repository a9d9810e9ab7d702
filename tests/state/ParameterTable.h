#pragma once

// The 18 parameters in host order, each with a value other than its default, as a host
// shows them: the normalised value it sends and the text the plug-in answers with.

#include <iterator>
#include <string_view>

namespace state_test
{
struct ParameterRow
{
    const char* id;
    const char* defaultText;
    float otherNormalised;
    const char* otherText;
};

inline constexpr ParameterRow parameterRows[] = {
    { "clean_volume", "4.20", 0.5f, "5.00" },
    { "clean_treble", "5.80", 0.2f, "2.00" },
    { "clean_bass", "5.00", 0.9f, "9.00" },
    { "clean_reverb", "2.50", 0.75f, "7.50" },
    { "clean_trem_speed", "4.50", 0.1f, "1.00" },
    { "clean_trem_intensity", "0.00", 0.35f, "3.50" },
    { "input_gain", "0.0", 0.75f, "12.0" },
    { "gate_threshold", "-80.0", 0.5f, "-50.0" },
    { "os_factor", "4x", 1.0f, "8x" },
    { "os_mode", "IIR (Min-Phase)", 1.0f, "Linear Phase" },
    { "cab_bypass", "Off", 1.0f, "On" },
    { "ir_blend", "0.000", 0.25f, "0.250" },
    { "ir_phase_invert", "Off", 1.0f, "On" },
    { "ir_a_stock", "1x12 Open Ceramic", 0.5f, "1x12 Open Alnico" },
    { "ir_b_stock", "1x12 Open Alnico", 1.0f, "4x12 Closed Heavy" },
    { "post_hpf", "80.0", 0.5f, "90.0" },
    { "post_lpf", "12000", 0.5f, "8000" },
    { "output_level", "0.0", 0.25f, "-12.0" },
};

inline constexpr int numParameters = (int) std::size (parameterRows);

inline int hostIndexOf (const char* id)
{
    for (int i = 0; i < numParameters; ++i)
        if (std::string_view (parameterRows[i].id) == id)
            return i;
    return -1;
}
} // namespace state_test
