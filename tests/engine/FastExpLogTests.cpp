// The element layer's inline exp and ln against the library, over the ranges the circuits
// reach and at the edges where the fast paths hand over to the library.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "dsp/math/FastExpLog.h"
#include "dsp/math/FastTanh.h"

namespace
{
using namespace amp_dsp::math;

double ulpsBetween (double value, double reference)
{
    const auto ulp = std::nextafter (std::abs (reference), std::numeric_limits<double>::infinity()) - std::abs (reference);
    return std::abs (value - reference) / ulp;
}
} // namespace

TEST (FastExpLog, ExpStaysWithinFourUlpsOfTheLibrary)
{
    std::mt19937_64 random (7);
    const double spans[] = { 1.0e-3, 1.0, 40.0, 707.9 };
    for (const auto span : spans)
    {
        std::uniform_real_distribution<double> uniform (-span, span);
        double worst = 0.0, worstAt = 0.0;
        for (int i = 0; i < 200000; ++i)
        {
            const auto x = uniform (random);
            const auto ulps = ulpsBetween (fastExp (x), std::exp (x));
            if (ulps > worst)
            {
                worst = ulps;
                worstAt = x;
            }
        }
        EXPECT_LE (worst, 4.0) << "span " << span << ", worst at x = " << worstAt;
    }
}

TEST (FastExpLog, LogStaysWithinFourUlpsOfTheLibrary)
{
    std::mt19937_64 random (11);
    // Near 1 (where ln is small and a careless form loses its digits), around the mantissa
    // split at sqrt(2), and across the whole exponent range.
    struct Span
    {
        double from, to;
        bool logarithmic;
    };
    const Span spans[] = { { 0.999, 1.001, false }, { 1.40, 1.43, false }, { 0.70, 0.71, false }, { -700.0, 700.0, true } };
    for (const auto& span : spans)
    {
        std::uniform_real_distribution<double> uniform (span.from, span.to);
        double worst = 0.0, worstAt = 0.0;
        for (int i = 0; i < 200000; ++i)
        {
            const auto x = span.logarithmic ? std::exp (uniform (random)) : uniform (random);
            if (x == 1.0)
                continue;
            const auto ulps = ulpsBetween (fastLog (x), std::log (x));
            if (ulps > worst)
            {
                worst = ulps;
                worstAt = x;
            }
        }
        EXPECT_LE (worst, 4.0) << "span " << span.from << ".." << span.to << ", worst at x = " << worstAt;
    }
}

TEST (FastExpLog, EdgesGiveTheLibraryResults)
{
    const auto inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        double expected;
        bool ofExp;
    };
    const Case cases[] = {
        { 0.0, 1.0, true },        { -inf, 0.0, true },      { inf, inf, true },
        { 710.0, inf, true },      { -746.0, 0.0, true },    { -740.0, std::exp (-740.0), true }, // subnormal result
        { 1.0, 0.0, false },       { 0.0, -inf, false },     { inf, inf, false },
        { 1.0e-310, std::log (1.0e-310), false }, // subnormal argument
        { std::ldexp (1.0, 1023), 1023.0 * std::log (2.0), false },
    };
    for (const auto& c : cases)
    {
        const auto value = c.ofExp ? fastExp (c.x) : fastLog (c.x);
        if (std::isinf (c.expected))
            EXPECT_EQ (value, c.expected) << (c.ofExp ? "exp " : "ln ") << c.x;
        else
            EXPECT_NEAR (value, c.expected, 4.0e-16 * std::max (1.0, std::abs (c.expected))) << (c.ofExp ? "exp " : "ln ") << c.x;
    }
    EXPECT_TRUE (std::isnan (fastExp (std::nan (""))));
    EXPECT_TRUE (std::isnan (fastLog (-1.0)));
    EXPECT_TRUE (std::isnan (fastLog (std::nan (""))));
    EXPECT_EQ (fastPow (0.0, 2.2), 0.0);
    EXPECT_NEAR (fastPow (0.3, 2.2), std::pow (0.3, 2.2), 1.0e-15);
}

// fastTanh holds its exp's argument inside the ordinary range instead of checking it, so
// the arguments far out, where the check used to hand over to the library, are the edges.
TEST (FastExpLog, TanhKeepsItsValueAtTheEdgesOfTheExpRange)
{
    const auto inf = std::numeric_limits<double>::infinity();
    for (const auto x : { 0.0, 1.0e-300, 0.3, 2.5, 19.0, 349.9, 350.0, 354.0, 355.0, 1.0e6, 1.0e300, inf })
        for (const auto sign : { 1.0, -1.0 })
        {
            const auto value = sign * x;
            const auto scalar = fastTanh (value);
            EXPECT_NEAR (scalar, std::tanh (value), 2.5e-16) << value;
            if (x >= 20.0)
            {
                EXPECT_EQ (scalar, sign) << value;
            }
            EXPECT_EQ (std::signbit (scalar), std::signbit (value)) << value;

            // Each lane is the scalar result, whatever its neighbour.
            const auto pair = fastTanh (lanes2 (value, 0.7));
            EXPECT_EQ (pair[0], scalar) << value;
            EXPECT_EQ (pair[1], fastTanh (0.7)) << value;
        }
    EXPECT_TRUE (std::isnan (fastTanh (std::nan (""))));
    EXPECT_TRUE (std::isnan (fastTanh (lanes2 (std::nan (""), 0.5))[0]));
}
