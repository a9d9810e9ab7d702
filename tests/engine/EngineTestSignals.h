#pragma once

#include <cmath>
#include <vector>

#include "dsp/math/MathConstants.h"

namespace engine_test
{
using amp_dsp::math::pi;

/** A sine of the given frequency and amplitude, n samples at the given rate. */
inline std::vector<double> sine (double frequency, double amplitude, double rate, size_t n)
{
    std::vector<double> out (n);
    for (size_t i = 0; i < n; ++i)
        out[i] = amplitude * std::sin (2.0 * pi * frequency * (double) i / rate);
    return out;
}

/** Plucked-string-like test signal: decaying harmonics restarting every 50 ms. */
inline std::vector<float> plucks (double rate, size_t n, double fundamental, double level)
{
    std::vector<float> out (n);
    for (size_t i = 0; i < n; ++i)
    {
        const auto t = (double) i / rate;
        const auto since = std::fmod (t, 0.05);
        double s = 0.0;
        for (int h = 1; h <= 5; ++h)
            s += std::sin (2.0 * pi * fundamental * h * since) / h;
        out[i] = (float) (level * s * std::exp (-40.0 * since));
    }
    return out;
}

/** Gain in dB of a sine response after its first `skip` samples, by correlation with the
    input frequency (robust against DC and small harmonics). */
inline double gainDb (const std::vector<double>& response, double frequency, double rate, size_t skip, double amplitude)
{
    double re = 0.0, im = 0.0;
    const auto cycles = std::floor ((double) (response.size() - skip) * frequency / rate);
    const auto count = (size_t) std::llround (cycles * rate / frequency);
    for (size_t i = skip; i < skip + count; ++i)
    {
        const auto w = 2.0 * pi * frequency * (double) i / rate;
        re += response[i] * std::cos (w);
        im += response[i] * std::sin (w);
    }
    const auto magnitude = 2.0 * std::sqrt (re * re + im * im) / (double) count;
    return 20.0 * std::log10 (magnitude / amplitude);
}
} // namespace engine_test
