// juce::dsp::FFT as the convolution sees it: JUCE runs it on FFTW through our out-of-place
// plans, so every layout JUCE expects (in-place real transforms, the mirrored negative
// frequencies, the scaled inverse) is checked here against a direct DFT.

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Spectrum = std::vector<std::complex<double>>;

// Evaluates the sum directly in double precision. Sign -1 is the forward transform and +1 the
// inverse. Neither is scaled, so a caller comparing an inverse has to divide by n itself.
Spectrum directDft (const std::vector<std::complex<double>>& x, int sign)
{
    const auto n = x.size();
    Spectrum result (n);
    // The phase depends only on k * t modulo n, so the product is reduced first and the angle
    // stays below one turn: with n = 8, k = 3 and t = 5, 15 becomes 7.
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t)
            result[k] += x[t] * std::polar (1.0, sign * 2.0 * juce::MathConstants<double>::pi * (double) ((k * t) % n) / (double) n);
    return result;
}

// The fixed seed makes each run repeat the same values, which lie from -1 up to but not including
// 1.
std::vector<float> noise (size_t count, int seed)
{
    juce::Random random (seed);
    std::vector<float> values (count);
    for (auto& v : values)
        v = random.nextFloat() * 2.0f - 1.0f;
    return values;
}

// Allowed error per bin, growing with the size because rounding builds up over the stages and the
// bins of a noise signal grow with sqrt (n). One point gets 2.0e-6, 4096 points get 2.0e-6 * 13 *
// 64, about 1.7e-3.
double tolerance (size_t n) { return 2.0e-6 * (1.0 + std::log2 ((double) n)) * std::sqrt ((double) n); }

class FftTransform : public ::testing::TestWithParam<int>
{
protected:
    int order() const { return GetParam(); }
    size_t size() const { return (size_t) 1 << order(); }
};
} // namespace

TEST_P (FftTransform, RealForwardInPlaceGivesTheWholeSpectrum)
{
    const auto n = size();
    const auto input = noise (n, order());
    // The transform overwrites its n real inputs with n interleaved complex bins, so the buffer
    // needs 2 * n floats.
    std::vector<float> data (2 * n, 0.0f);
    std::copy (input.begin(), input.end(), data.begin());

    juce::dsp::FFT fft (order());
    fft.performRealOnlyForwardTransform (data.data());

    const auto expected = directDft (std::vector<std::complex<double>> (input.begin(), input.end()), -1);
    if (n == 1)
        return; // JUCE leaves a one-point transform untouched
    for (size_t k = 0; k < n; ++k)
    {
        EXPECT_NEAR (data[2 * k], expected[k].real(), tolerance (n)) << "bin " << k;
        EXPECT_NEAR (data[2 * k + 1], expected[k].imag(), tolerance (n)) << "bin " << k;
    }
}

TEST_P (FftTransform, RealInverseInPlaceReturnsTheSignal)
{
    const auto n = size();
    const auto input = noise (n, 100 + order());
    std::vector<float> data (2 * n, 0.0f);
    std::copy (input.begin(), input.end(), data.begin());

    juce::dsp::FFT fft (order());
    fft.performRealOnlyForwardTransform (data.data());
    fft.performRealOnlyInverseTransform (data.data());

    // The round trip must return the input with no division here, so a missing or doubled 1/n
    // shows at once. Only the first n floats hold the signal.
    for (size_t t = 0; t < n; ++t)
        EXPECT_NEAR (data[t], input[t], 1.0e-5) << "sample " << t;
}

TEST_P (FftTransform, ComplexTransformsMatchTheDftInPlaceAndOutOfPlace)
{
    const auto n = size();
    const auto re = noise (n, 200 + order());
    const auto im = noise (n, 300 + order());
    std::vector<juce::dsp::Complex<float>> input (n), output (n), inPlace (n);
    std::vector<std::complex<double>> reference (n);
    for (size_t t = 0; t < n; ++t)
    {
        input[t] = { re[t], im[t] };
        reference[t] = { re[t], im[t] };
    }

    juce::dsp::FFT fft (order());
    for (const bool inverse : { false, true })
    {
        fft.perform (input.data(), output.data(), inverse);
        // The in-place run destroys its input, so each direction starts again from a fresh copy.
        inPlace = input;
        fft.perform (inPlace.data(), inPlace.data(), inverse);

        // JUCE's inverse is scaled by 1/n.
        auto expected = directDft (reference, inverse ? 1 : -1);
        for (size_t k = 0; k < n; ++k)
        {
            const auto e = inverse ? expected[k] / (double) n : expected[k];
            EXPECT_NEAR (output[k].real(), e.real(), tolerance (n)) << (inverse ? "inverse" : "forward") << " bin " << k;
            EXPECT_NEAR (output[k].imag(), e.imag(), tolerance (n)) << (inverse ? "inverse" : "forward") << " bin " << k;
            EXPECT_EQ (inPlace[k], output[k]) << "in place, bin " << k;
        }
    }
}

TEST (FftTransformPlans, TransformsOfOneSizeKeepTheirOwnData)
{
    // Two engines' transforms of one size interleaved, as two convolution engines run them.
    constexpr int order = 9;
    constexpr size_t n = (size_t) 1 << order;
    juce::dsp::FFT first (order), second (order);
    const auto a = noise (n, 1), b = noise (n, 2);

    std::vector<float> alone (2 * n, 0.0f);
    std::copy (a.begin(), a.end(), alone.begin());
    first.performRealOnlyForwardTransform (alone.data());

    std::vector<float> x (2 * n, 0.0f), y (2 * n, 0.0f);
    std::copy (a.begin(), a.end(), x.begin());
    std::copy (b.begin(), b.end(), y.begin());
    // The order matters: the second transform's spectrum has to survive the first one's run before
    // it is inverted, which fails if both share working memory.
    second.performRealOnlyForwardTransform (y.data());
    first.performRealOnlyForwardTransform (x.data());
    second.performRealOnlyInverseTransform (y.data());

    // Exact equality is meant: the same input through the same object must not depend on what ran
    // in between.
    EXPECT_EQ (x, alone);
    for (size_t t = 0; t < n; ++t)
        ASSERT_NEAR (y[t], b[t], 1.0e-5);
}

// Sizes run from 1 to 4096 points. The direct DFT costs n * n terms, already about 16.8 million at
// order 12, so larger orders slow the suite quickly.
INSTANTIATE_TEST_SUITE_P (Orders, FftTransform, ::testing::Values (0, 1, 2, 3, 5, 8, 10, 12));
