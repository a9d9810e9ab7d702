// Synthesises the three built-in cabinet impulse responses: a short direct pulse (its
// fall sets how far the top reaches) plus decaying cone break-up modes, through a voicing
// cascade of analogue-style sections (the speaker's resonance and the roll-off below it, the
// body and the presence), then a fade to silence and a slow negative lobe that removes the
// last of the DC below the cabinet's range. The break-up weight is the free knob: with the
// pulse peak held at 0.305 it sets the energy, so a bisection makes the root-sum-square
// exactly 0.65. Fully deterministic.
#include "CabgenCommandLine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/math/MathConstants.h"

namespace
{
constexpr int irLength = 2048;
constexpr double sampleRate = 48000.0;
using amp_dsp::math::pi;
constexpr int onsetSample = 4;
constexpr int peakSample = 9;
constexpr int lastAudibleSample = 1966;
constexpr double peakLevel = 0.305;
constexpr double targetRootSumSquare = 0.65;
constexpr double fullScale = 8388608.0;

enum class Kind
{
    highPass,   // second order: the speaker's resonance, its Q the bump above the roll-off
    highPass1,  // first order: an open back's cancellation or a closed box's leak
    peak,       // bell, gain in dB
};

struct Section
{
    Kind kind;
    double frequencyHz, q, gainDb;
};

struct BreakUpMode
{
    double frequencyHz, amplitude, decayMs;
};

struct CabinetDesign
{
    const char* fileName;
    const char* displayName;
    int pulseFall;                  // samples from the pulse peak back to zero: the shorter, the brighter
    std::vector<Section> sections;
    std::vector<BreakUpMode> breakUp;
};

// Voicing, against the 250 Hz to 1 kHz average: both open backs fall 14 to 16 dB per octave
// below 80 Hz with no bump; the ceramic dips a little at 650 Hz and has the forward presence
// at 3.4 to 3.6 kHz and the brightest top; the alnico has a vocal hump at 1.3 kHz, a softer
// presence at 2.5 kHz and an earlier top; the closed 4x12 has its box resonance near 110 Hz
// above a steep fall, body near 190 Hz and its presence lower, near 2.3 kHz.
const std::array<CabinetDesign, 3> designs { {
    { "open_1x12_ceramic.wav", "1x12 Open Ceramic", 3,
      { { Kind::highPass, 92.0, 0.9, 0.0 }, { Kind::highPass1, 85.0, 0.0, 0.0 },
        { Kind::peak, 650.0, 0.8, -1.5 }, { Kind::peak, 3400.0, 1.0, 6.0 } },
      { { 3600.0, 1.0, 0.3 }, { 2700.0, 0.7, 0.3 } } },
    { "open_1x12_alnico.wav", "1x12 Open Alnico", 4,
      { { Kind::highPass, 85.0, 0.85, 0.0 }, { Kind::highPass1, 80.0, 0.0, 0.0 },
        { Kind::peak, 1300.0, 0.9, 3.0 }, { Kind::peak, 2500.0, 0.8, 5.0 } },
      { { 2500.0, 1.0, 0.3 }, { 1900.0, 0.6, 0.3 } } },
    { "closed_4x12_heavy.wav", "4x12 Closed Heavy", 3,
      { { Kind::highPass, 100.0, 2.0, 0.0 }, { Kind::highPass1, 70.0, 0.0, 0.0 },
        { Kind::peak, 190.0, 0.9, 2.5 }, { Kind::peak, 2400.0, 0.9, 7.0 } },
      { { 2300.0, 1.0, 0.3 }, { 1800.0, 0.6, 0.3 } } },
} };

struct Biquad
{
    double b0, b1, b2, a1, a2;

    void run (std::vector<double>& x) const
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : x)
        {
            const auto y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
};

Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// Bilinear-transformed analogue sections, pre-warped at their frequency.
Biquad biquadFor (const Section& s)
{
    const auto w = 2.0 * pi * s.frequencyHz / sampleRate;
    const auto cw = std::cos (w), sw = std::sin (w);
    const auto alpha = sw / (2.0 * s.q);
    switch (s.kind)
    {
        case Kind::highPass:
            return normalised ((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
        case Kind::highPass1:
        {
            const auto k = std::tan (w / 2);
            return normalised (1, -1, 0, 1 + k, k - 1, 0);
        }
        case Kind::peak:
        {
            const auto a = std::pow (10.0, s.gainDb / 40.0);
            return normalised (1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a);
        }
    }
    return { 1, 0, 0, 0, 0 };
}

double directPulse (int n, int fall)
{
    if (n <= onsetSample || n >= peakSample + fall)
        return 0.0;
    if (n <= peakSample)
        return 0.5 * (1.0 - std::cos (pi * (n - onsetSample) / (double) (peakSample - onsetSample)));
    return 0.5 * (1.0 + std::cos (pi * (n - peakSample) / (double) fall));
}

double breakUp (int n, const std::vector<BreakUpMode>& modes)
{
    if (n <= onsetSample)
        return 0.0;
    const auto t = (double) (n - onsetSample);
    const auto onset = t < 12.0 ? 0.5 * (1.0 - std::cos (pi * t / 12.0)) : 1.0;
    double sum = 0.0;
    for (const auto& m : modes)
        sum += m.amplitude * std::exp (-t / (m.decayMs * 0.001 * sampleRate)) * std::sin (2.0 * pi * m.frequencyHz * t / sampleRate);
    return onset * sum;
}

double fadeOut (int n)
{
    constexpr int fadeStart = 1400;
    if (n <= fadeStart)
        return 1.0;
    if (n > lastAudibleSample)
        return 0.0;
    const auto c = std::cos (0.5 * pi * (n - fadeStart) / (double) (lastAudibleSample + 1 - fadeStart));
    return c * c;
}

double dcLobe (int n, int end)
{
    constexpr int start = 14;
    if (n <= start || n >= end)
        return 0.0;
    return 0.5 * (1.0 - std::cos (2.0 * pi * (n - start) / (double) (end - start)));
}

// Shape for a given break-up weight, zero-mean, scaled so the pulse peak is peakLevel.
std::vector<double> shape (const CabinetDesign& d, double breakUpWeight)
{
    std::vector<double> x (irLength), lobe (irLength);
    for (int n = 0; n < irLength; ++n)
        x[(size_t) n] = directPulse (n, d.pulseFall) + breakUpWeight * breakUp (n, d.breakUp);
    for (const auto& section : d.sections)
        biquadFor (section).run (x);

    double sum = 0.0, lobeSum = 0.0;
    for (int n = 0; n < irLength; ++n)
    {
        x[(size_t) n] *= fadeOut (n);
        lobe[(size_t) n] = dcLobe (n, lastAudibleSample);
        sum += x[(size_t) n];
        lobeSum += lobe[(size_t) n];
    }
    double largest = 0.0;
    for (int n = 0; n < irLength; ++n)
    {
        x[(size_t) n] -= sum / lobeSum * lobe[(size_t) n];
        largest = std::max (largest, x[(size_t) n]);
    }
    for (auto& v : x)
        v *= peakLevel / largest;
    return x;
}

double rootSumSquare (const std::vector<double>& x)
{
    double e = 0.0;
    for (auto v : x)
        e += v * v;
    return std::sqrt (e);
}

std::vector<int32_t> quantise (const std::vector<double>& x)
{
    std::vector<int32_t> q (x.size());
    int64_t sum = 0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        q[n] = (int32_t) std::lround (x[n] * fullScale);
        sum += q[n];
    }
    // A few LSBs of converter noise before the onset, as in a measured response.
    const int32_t preOnset[] = { 1, -1, 2, -1 };
    for (size_t n = 0; n < 4; ++n)
    {
        sum += preOnset[n] - q[n];
        q[n] = preOnset[n];
    }
    // Rounding leaves a residual sum of a few LSBs: spread it one LSB per sample in the body.
    for (size_t n = 200; sum != 0; ++n)
    {
        const int32_t step = sum > 0 ? -1 : 1;
        q[n] += step;
        sum += step;
    }
    return q;
}

void putLE (std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back ((uint8_t) (v >> (8 * i)));
}

std::vector<uint8_t> wavBytes (const std::vector<int32_t>& samples)
{
    std::vector<uint8_t> out;
    const auto dataBytes = (uint32_t) samples.size() * 3u;
    for (char c : std::string ("RIFF")) out.push_back ((uint8_t) c);
    putLE (out, 36u + dataBytes, 4);
    for (char c : std::string ("WAVEfmt ")) out.push_back ((uint8_t) c);
    putLE (out, 16, 4);
    putLE (out, 1, 2);
    putLE (out, 1, 2);
    putLE (out, 48000, 4);
    putLE (out, 144000, 4);
    putLE (out, 3, 2);
    putLE (out, 24, 2);
    for (char c : std::string ("data")) out.push_back ((uint8_t) c);
    putLE (out, dataBytes, 4);
    for (auto s : samples)
        putLE (out, (uint32_t) s, 3);
    return out;
}

// Mean power over one octave band, in dB relative to a flat unit response.
double octaveBandDb (const std::vector<int32_t>& q, double centreHz)
{
    constexpr int points = 24;
    double power = 0.0;
    for (int p = 0; p < points; ++p)
    {
        const auto f = centreHz * std::pow (2.0, -0.5 + (p + 0.5) / points);
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < q.size(); ++n)
        {
            const auto w = 2.0 * pi * f * (double) n / sampleRate;
            re += q[n] / fullScale * std::cos (w);
            im -= q[n] / fullScale * std::sin (w);
        }
        power += re * re + im * im;
    }
    return 10.0 * std::log10 (power / points);
}

bool meetsProperties (const std::vector<int32_t>& q)
{
    int64_t sum = 0;
    double energy = 0.0, maxAbsElsewhere = 0.0, maxTail = 0.0;
    int peakIndex = 0;
    for (size_t n = 0; n < q.size(); ++n)
    {
        const auto v = q[n] / fullScale;
        sum += q[n];
        energy += v * v;
        if (q[n] > q[(size_t) peakIndex])
            peakIndex = (int) n;
        if (n >= 1967)
            maxTail = std::max (maxTail, std::abs (v));
    }
    for (size_t n = 0; n < q.size(); ++n)
        if ((int) n != peakIndex)
            maxAbsElsewhere = std::max (maxAbsElsewhere, std::abs (q[n] / fullScale));
    const auto peak = q[(size_t) peakIndex] / fullScale;
    return sum == 0 && peakIndex >= 8 && peakIndex <= 10 && peak >= 0.29 && peak <= 0.32
           && maxAbsElsewhere < peak && maxTail < 1e-5 && std::abs (std::sqrt (energy) - targetRootSumSquare) < 2e-5;
}
} // namespace

int main (int argc, char** argv)
{
    std::string folder = "assets";
    if (const auto exitNow = readCabgenCommandLine (argc, argv, folder))
        return *exitNow;
    const double bandCentres[] = { 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };

    std::printf ("%-18s", "octave band (Hz)");
    for (auto c : bandCentres)
        std::printf ("%7.0f", c);
    std::printf ("\n");

    for (const auto& design : designs)
    {
        // The break-up weight that gives the target energy, by bisection (energy grows with it).
        double low = 0.0, high = 4.0;
        if (rootSumSquare (shape (design, low)) > targetRootSumSquare)
        {
            std::fprintf (stderr, "%s: the direct pulse alone is too loud\n", design.fileName);
            return 1;
        }
        for (int i = 0; i < 200; ++i)
        {
            const auto mid = 0.5 * (low + high);
            (rootSumSquare (shape (design, mid)) < targetRootSumSquare ? low : high) = mid;
        }
        const auto samples = quantise (shape (design, 0.5 * (low + high)));
        if (! meetsProperties (samples))
        {
            std::fprintf (stderr, "%s: the design misses the required properties\n", design.fileName);
            return 1;
        }

        const auto bytes = wavBytes (samples);
        const auto path = folder + "/" + design.fileName;
        auto* file = std::fopen (path.c_str(), "wb");
        if (file == nullptr || std::fwrite (bytes.data(), 1, bytes.size(), file) != bytes.size())
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose (file);

        std::printf ("%-18s", design.displayName);
        for (auto c : bandCentres)
            std::printf ("%7.1f", octaveBandDb (samples, c));
        std::printf ("\n");
    }
    return 0;
}
