#pragma once

// Synthetic notes for the tuner's tests: a sine, a plucked string whose partials are
// stretched as a stiff string's are, and a low string whose second harmonic is stronger than
// its fundamental.

#include <cmath>
#include <vector>

namespace tuner_test
{
constexpr double twoPi = 6.283185307179586;

/** One partial of a note: its number, its level relative to the others and how fast it dies. */
struct Partial
{
    int number;
    double amplitude;
    double decayPerSecond;
};

/** Partial n sounds at n f0 sqrt (1 + B n^2): B is the string's inharmonicity. The fundamental,
    partial 1, is at f0 sqrt (1 + B), the frequency a tuner must show. */
inline double partialFrequency (double f0, int n, double inharmonicity)
{
    return n * f0 * std::sqrt (1.0 + inharmonicity * n * n);
}

inline std::vector<float> makeNote (double sampleRate, double seconds, double f0, double inharmonicity,
                                    const std::vector<Partial>& partials, double level)
{
    std::vector<float> samples ((size_t) (seconds * sampleRate), 0.0f);
    for (const auto& partial : partials)
    {
        const auto w = twoPi * partialFrequency (f0, partial.number, inharmonicity) / sampleRate;
        const auto phase = 0.3 * partial.number; // partials that do not all start at zero
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] += (float) (level * partial.amplitude * std::exp (-partial.decayPerSecond * (double) i / sampleRate)
                                   * std::sin (w * (double) i + phase));
    }
    return samples;
}

inline std::vector<float> sine (double sampleRate, double seconds, double hz, double level = 0.3)
{
    return makeNote (sampleRate, seconds, hz, 0.0, { { 1, 1.0, 0.0 } }, level);
}

/** A string plucked at a fifth of its length (partial n at sin (n pi / 5) / n^2, so every fifth
    is missing), the upper partials dying faster, with inharmonicity B. */
inline std::vector<float> pluckedString (double sampleRate, double seconds, double f0, double inharmonicity)
{
    std::vector<Partial> partials;
    for (int n = 1; n <= 24; ++n)
    {
        const auto amplitude = std::sin (n * 3.141592653589793 / 5.0) / (n * n);
        if (std::abs (amplitude) > 1.0e-9)
            partials.push_back ({ n, amplitude, 0.8 + 0.35 * n });
    }
    return makeNote (sampleRate, seconds, f0, inharmonicity, partials, 0.5);
}

/** A low E as a bridge pickup gives it: the second harmonic four times the fundamental's level (+12 dB). */
inline std::vector<float> lowStringStrongSecond (double sampleRate, double seconds, double f0)
{
    return makeNote (sampleRate, seconds, f0, 0.0,
                     { { 1, 0.25, 1.0 }, { 2, 1.0, 1.2 }, { 3, 0.4, 1.6 }, { 4, 0.25, 2.0 } }, 0.3);
}
} // namespace tuner_test
