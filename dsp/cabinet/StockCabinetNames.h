#pragma once

#include <array>

namespace amp_dsp
{
/** The built-in cabinets, in the order of the stock-cabinet choice parameters:
    the choice index is the stock index. */
inline constexpr std::array<const char*, 3> stockCabinetNames {
    "1x12 Open Ceramic",
    "1x12 Open Alnico",
    "4x12 Closed Heavy",
};
} // namespace amp_dsp
