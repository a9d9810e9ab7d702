#pragma once

// The measurement behind aliasing-bench: one period of a periodic signal (a sine at an exact
// bin of the analysis length, after the circuit has settled) split into the power on the
// tone's harmonics and the power everywhere else below a band edge.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace alias_bench
{
/** In-place radix-2 FFT of a power-of-two length, in double so that its own rounding lies
    far below any figure it measures. */
inline void fft (std::vector<std::complex<double>>& x)
{
    const auto n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = -2.0 * M_PI / (double) length;
        for (size_t start = 0; start < n; start += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto w = std::polar (1.0, angle * (double) k);
                const auto u = x[start + k];
                const auto v = x[start + k + length / 2] * w;
                x[start + k] = u + v;
                x[start + k + length / 2] = u - v;
            }
    }
}

struct HarmonicSplit
{
    double harmonicPower = 0.0;
    double otherPower = 0.0;

    /** Inharmonic power relative to harmonic power, in dB. */
    double ratioDb() const { return 10.0 * std::log10 (std::max (otherPower, 1.0e-300) / harmonicPower); }
};

/** period: exactly one period of the steady state, cycles periods of the tone long (so the
    tone's m-th harmonic lies on bin m * cycles and nothing leaks). Counts bins 1 up to
    bandEdgeBin (exclusive); DC and the bins below minBin are left out. */
inline HarmonicSplit splitHarmonics (const std::vector<double>& period, size_t cycles, size_t bandEdgeBin,
                                     size_t minBin = 8)
{
    std::vector<std::complex<double>> spectrum (period.begin(), period.end());
    fft (spectrum);
    HarmonicSplit split;
    for (size_t bin = minBin; bin < bandEdgeBin && bin <= period.size() / 2; ++bin)
        (bin % cycles == 0 ? split.harmonicPower : split.otherPower) += std::norm (spectrum[bin]);
    return split;
}
} // namespace alias_bench
