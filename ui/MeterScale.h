#pragma once

namespace amp_ui
{
/** Where a level sits on the editor's meters, 0 (bottom) to 1 (0 dBFS): the deflection of
    IEC 60268-18, which gives the top 20 dB half the height, so that the marks at 0, -6 and
    -12 dB stand apart and -48 dB still shows. */
float meterDeflection (float decibels) noexcept;
} // namespace amp_ui
