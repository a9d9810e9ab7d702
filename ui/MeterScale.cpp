#include "ui/MeterScale.h"

#include <algorithm>

namespace amp_ui
{
float meterDeflection (float decibels) noexcept
{
    // Piecewise linear in dB, steeper towards the top: (lower end in dB, share per dB, share at that end).
    struct Segment
    {
        float fromDb, perDb, atFrom;
    };
    static constexpr Segment segments[] = {
        { -20.0f, 0.025f, 0.5f }, { -30.0f, 0.02f, 0.3f }, { -40.0f, 0.015f, 0.15f },
        { -50.0f, 0.0075f, 0.075f }, { -60.0f, 0.005f, 0.025f }, { -70.0f, 0.0025f, 0.0f },
    };
    if (! (decibels > segments[5].fromDb)) // below the scale, or not a number
        return 0.0f;
    for (const auto& segment : segments)
        if (decibels >= segment.fromDb)
            return std::min (1.0f, segment.atFrom + (decibels - segment.fromDb) * segment.perDb);
    return 0.0f;
}
} // namespace amp_ui
