#pragma once

namespace amp_dsp
{
/** The native rates a user IR or its saved copy may have. Outside them a file is damaged or
    no IR: at 1 Hz two seconds are two samples, stretched over the whole response. */
inline constexpr int minIRSampleRate = 8000;
inline constexpr int maxIRSampleRate = 768000;
} // namespace amp_dsp
