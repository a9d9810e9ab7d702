// The element layer against independent references: the analytic bilinear RC filters, a
// Newton solve of the diode clipper's circuit equation, and omega to full precision.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/math/LaneTransfer.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/wdf/elements/WdfElements.h"

namespace
{
using namespace amp_dsp;
constexpr double pi = 3.14159265358979323846;

struct RcCase
{
    bool highPass;
    double cutoffHz;
    double resistance;
    double rate;
    double effectiveCornerHz; // after the filter's limits
};

// First-order bilinear filter of corner wc = 1 / (R C), no prewarping, as a difference equation.
std::vector<double> bilinearReference (const RcCase& c, const std::vector<double>& x)
{
    const auto limitedR = std::max (c.resistance, 10.0);
    const auto capacitance = std::max (1.0 / (2.0 * pi * c.effectiveCornerHz * c.resistance), 1.0e-12);
    const auto wc = 1.0 / (limitedR * capacitance);
    const auto k = 2.0 * c.rate;
    const auto pole = (k - wc) / (k + wc);
    std::vector<double> y (x.size());
    double x1 = 0.0, y1 = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        y[n] = c.highPass ? k / (k + wc) * (x[n] - x1) + pole * y1 : wc / (k + wc) * (x[n] + x1) + pole * y1;
        x1 = x[n];
        y1 = y[n];
    }
    return y;
}

template <typename Filter>
std::vector<double> run (Filter& filter, const RcCase& c, const std::vector<double>& x)
{
    filter.prepare (c.rate);
    filter.setCutoff (c.cutoffHz, c.resistance);
    std::vector<double> y;
    for (const auto v : x)
        y.push_back (filter.processSample (v));
    return y;
}

double omegaByNewton (double x)
{
    // Start from a point on the right side of the root and iterate w + ln w = x to convergence.
    double w = x > 1.0 ? x - std::log (x) : std::exp (x);
    for (int i = 0; i < 100; ++i)
    {
        const auto next = w - (w + std::log (w) - x) * w / (w + 1.0);
        if (next == w)
            break;
        w = next;
    }
    return w;
}
} // namespace

TEST (WdfRcFilters, MatchTheAnalyticBilinearFilterSampleBySample)
{
    const RcCase cases[] = {
        { true, 2200.0, 100000.0, 96000.0, 2200.0 },
        { true, 12.0, 100000.0, 384000.0, 12.0 },
        { true, 0.2, 100000.0, 48000.0, 1.0 },             // held at 1 Hz
        { true, 30000.0, 100000.0, 48000.0, 21600.0 },     // held at 0.45 x rate
        { true, 500.0, 4.0, 48000.0, 500.0 },              // resistor held at 10 ohm, capacitor from 4 ohm
        { false, 9800.0, 10000.0, 192000.0, 9800.0 },
        { false, 5.0, 10000.0, 48000.0, 20.0 },            // held at 20 Hz
        { false, 3600.0, 10000.0, 44100.0, 3600.0 },
        { false, 25000.0, 10000.0, 48000.0, 21600.0 },
    };

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (4000);
    for (auto& v : x)
        v = noise (rng);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.highPass ? "high-pass " : "low-pass ") << c.cutoffHz << " Hz, "
                                         << c.resistance << " ohm at " << c.rate);
        wdf::WdfRcHighPass highPass;
        wdf::WdfRcLowPass lowPass;
        const auto y = c.highPass ? run (highPass, c, x) : run (lowPass, c, x);
        const auto expected = bilinearReference (c, x);
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_NEAR (y[n], expected[n], 1.0e-11) << "sample " << n;
    }
}

TEST (WdfRcFilters, ResetClearsTheStateAndPrepareAdoptsTheRate)
{
    wdf::WdfRcLowPass filter;
    filter.prepare (48000.0);
    filter.setCutoff (1000.0, 10000.0);
    for (int i = 0; i < 100; ++i)
        filter.processSample (1.0);
    filter.reset();
    EXPECT_EQ (filter.processSample (0.0), 0.0);

    filter.prepare (500.0);
    EXPECT_EQ (filter.getSampleRate(), 48000.0);
}

// The fourth-order form is one approximate Newton step from a cubic: its error peaks at
// about 3.7 % just above the cubic's lower end (x near -3.2) and falls away on both sides.
TEST (WdfOmega, MatchesAFullPrecisionSolveFromMinus500To500)
{
    struct Band
    {
        double from, to, relativeTolerance;
    };
    const Band bands[] = {
        { -500.0, -20.0, 1.0e-6 },
        { -20.0, 20.0, 0.04 },
        { 20.0, 100.0, 1.0e-3 },
        { 100.0, 500.0, 2.0e-5 },
    };
    for (const auto& band : bands)
    {
        double worstRelative = 0.0, worstAt = 0.0;
        for (double x = band.from; x <= band.to; x += 0.01)
        {
            const auto expected = omegaByNewton (x);
            const auto relative = std::abs (math::WrightOmega::omega4 (x) - expected) / expected;
            if (relative > worstRelative)
            {
                worstRelative = relative;
                worstAt = x;
            }
        }
        EXPECT_LT (worstRelative, band.relativeTolerance) << "worst at x = " << worstAt;
    }
}

// Below the cubic omega4 is e^x by a shorter exp than fastExp; its bound (2e-13 relative)
// is what keeps the grid diodes' outputs within rounding noise, and both lanes of a pair
// must give each lane's scalar bits, including a lane past the table form's range.
TEST (WdfOmega, BelowTheCubicItIsExpWithinItsBoundInBothForms)
{
    double worstRelative = 0.0, worstAt = 0.0;
    for (double x = -707.9; x < math::WrightOmega::cubicLow; x += 0.00731)
    {
        const auto expected = std::exp (x);
        const auto relative = std::abs (math::WrightOmega::omega4 (x) - expected) / expected;
        if (relative > worstRelative)
        {
            worstRelative = relative;
            worstAt = x;
        }
        const auto partner = x - 3.0;
        const auto pair = math::WrightOmega::omega4 (math::lanes2 (x, partner));
        ASSERT_EQ (pair[0], math::WrightOmega::omega4 (x)) << "x = " << x;
        ASSERT_EQ (pair[1], math::WrightOmega::omega4 (partner)) << "x = " << partner;
    }
    EXPECT_LT (worstRelative, 3.0e-13) << "worst at x = " << worstAt;
    EXPECT_EQ (math::WrightOmega::omega4 (-800.0), 0.0);
    EXPECT_EQ (math::WrightOmega::omega4 (math::lanes2 (-4.0, -720.0))[1], std::exp (-720.0));
}

namespace
{
// Resistive source Vs with R driving a diode element: solve (Vs - v) / R = i(v) by Newton.
template <typename DiodeCurrent>
double clipperVoltageByNewton (double vs, double r, DiodeCurrent&& diode)
{
    double v = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        const auto [current, slope] = diode (v);
        const auto f = (vs - v) / r - current;
        const auto step = f / (-1.0 / r - slope);
        // Damped: the exponential makes a full step from far away overshoot.
        v -= std::clamp (step, -0.05, 0.05);
        if (std::abs (step) < 1.0e-15)
            break;
    }
    return v;
}

struct ClipperCase
{
    const char* name;
    bool pair;
    double resistance;
    double Is;
    double Vt;
};
} // namespace

// Where both of the pair's omegas are exps, its reflection is a - 4 R Is sinh(a / Vt), taken
// by a series: against that in long double it must hold to rounding (the exps it replaced
// were 3e-13 relative apart from it), and a pair of lanes must give each lane's scalar bits,
// also when one lane leaves the series' range for the omega form.
TEST (WdfDiodes, ThePairsSinhSeriesIsItsExpFormToRoundingInBothForms)
{
    using Pair = wdft::DiodePairT<double, wdft::ResistiveVoltageSourceT<double>>;
    double worstSeries = 0.0;
    for (double y = -Pair::sinhSeriesRange; y <= Pair::sinhSeriesRange; y += 0.000731)
    {
        const auto expected = std::sinh ((long double) y);
        worstSeries = std::max (worstSeries, (double) (std::abs (Pair::sinhSeries (y) - expected) / std::abs (expected)));
    }
    EXPECT_LT (worstSeries, 1.0e-15);

    const ClipperCase cases[] = { { "power-stage values", true, 10700.0, 2.5e-8, 0.27 },
                                  { "silicon", true, 2200.0, 2.52e-9, 0.02585 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        wdft::ResistiveVoltageSourceT<double> source { c.resistance };
        Pair pair { source, c.Is, c.Vt };
        const auto constants = pair.constants();
        const auto pairConstants = math::joinedLanes<wdft::DiodeConstants<math::Lanes2>> (constants, constants);
        const auto rIs = (long double) c.resistance * c.Is;
        for (double a = -3.0 * c.Vt; a <= 3.0 * c.Vt; a += 0.00123 * c.Vt)
        {
            const auto b = Pair::reflect (a, constants);
            const auto current = 4.0L * rIs * std::sinh ((long double) a / c.Vt);
            if (std::abs (a) <= Pair::sinhSeriesRange * c.Vt)
            {
                ASSERT_LE ((double) std::abs (b - ((long double) a - current)),
                           2.0 * std::abs (std::nextafter (a, 0.0) - a) + 1.0e-14 * (double) std::abs (current))
                    << "a = " << a;
            }
            const auto partner = 2.0 * c.Vt - a; // in and out of the series' range against a
            const auto both = Pair::reflect (math::lanes2 (a, partner), pairConstants);
            ASSERT_EQ (both[0], b) << "a = " << a;
            ASSERT_EQ (both[1], Pair::reflect (partner, constants)) << "a = " << partner;
        }
    }
}

TEST (WdfDiodes, ClipperMatchesANewtonSolveOfTheCircuitEquation)
{
    const ClipperCase cases[] = {
        { "diode pair, power-stage values", true, 12000.0, 2.5e-8, 0.27 },
        { "diode pair, silicon", true, 2200.0, 2.52e-9, 0.02585 },
        { "single diode, grid values", false, 33000.0, 1.0e-9, 0.11 },
        { "single diode, silicon", false, 1000.0, 2.52e-9, 0.02585 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        wdft::ResistiveVoltageSourceT<double> source { c.resistance };
        wdft::DiodePairT<double, decltype (source)> pair { source, c.Is, c.Vt };
        wdft::ResistiveVoltageSourceT<double> source1 { c.resistance };
        wdft::DiodeT<double, decltype (source1)> single { source1, c.Is, c.Vt };

        double worst = 0.0, worstAt = 0.0;
        for (double vs = -10.0; vs <= 10.0; vs += 0.05)
        {
            double v = 0.0;
            if (c.pair)
            {
                source.setVoltage (vs);
                pair.incident (source.reflected());
                source.incident (pair.reflected());
                v = wdft::voltage (source);
            }
            else
            {
                source1.setVoltage (vs);
                single.incident (source1.reflected());
                source1.incident (single.reflected());
                v = wdft::voltage (source1);
            }

            const auto expected = clipperVoltageByNewton (vs, c.resistance, [&] (double u)
            {
                if (c.pair)
                    return std::pair { c.Is * (std::exp (u / c.Vt) - std::exp (-u / c.Vt)),
                                       c.Is / c.Vt * (std::exp (u / c.Vt) + std::exp (-u / c.Vt)) };
                return std::pair { c.Is * (std::exp (u / c.Vt) - 1.0), c.Is / c.Vt * std::exp (u / c.Vt) };
            });
            if (std::abs (v - expected) > worst)
            {
                worst = std::abs (v - expected);
                worstAt = vs;
            }
        }
        // omega's own approximation error, seen through b = a - 2 Vt (...), peaks at about 4.5 % of Vt.
        EXPECT_LT (worst, 0.05 * c.Vt) << "worst at a source of " << worstAt << " V";
    }
}

TEST (WdfImpedance, AChangedElementReachesTheRoot)
{
    // Two clippers, one built with 4.7 k, the other changed from 1 k to 4.7 k afterwards:
    // the change has to propagate through the adaptor to the diode's constants.
    using Source = wdft::ResistiveVoltageSourceT<double>;
    using Resistor = wdft::ResistorT<double>;
    using Series = wdft::WDFSeriesT<double, Source, Resistor>;

    Source builtSource { 1000.0 };
    Resistor builtResistor { 4700.0 };
    Series built { builtSource, builtResistor };
    wdft::DiodePairT<double, Series> builtDiodes { built, 2.52e-9, 0.02585 };

    Source changedSource { 1000.0 };
    Resistor changedResistor { 1000.0 };
    Series changed { changedSource, changedResistor };
    wdft::DiodePairT<double, Series> changedDiodes { changed, 2.52e-9, 0.02585 };
    changedResistor.setResistanceValue (4700.0);

    EXPECT_DOUBLE_EQ (changed.wdf.R, 5700.0);
    for (double vs = -3.0; vs <= 3.0; vs += 0.25)
    {
        builtSource.setVoltage (vs);
        changedSource.setVoltage (vs);
        builtDiodes.incident (built.reflected());
        built.incident (builtDiodes.reflected());
        changedDiodes.incident (changed.reflected());
        changed.incident (changedDiodes.reflected());
        EXPECT_DOUBLE_EQ (wdft::voltage (changedResistor), wdft::voltage (builtResistor)) << vs;
    }
}
