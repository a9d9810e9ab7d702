// The tone stack against the circuit itself: an exact analogue nodal solve of the
// six-node network at s = j 2 pi f, written here independently of the stack.
#include <array>
#include <complex>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/StageLanes.h"
#include "dsp/wdf/WdfPassiveToneStack.h"

namespace
{
using amp_dsp::StageLanes;
using amp_dsp::wdf::WdfPassiveToneStack;
using Complex = std::complex<double>;

double taper (double b) { return (std::pow (10.0, 1.45 * b) - 1.0) / (std::pow (10.0, 1.45) - 1.0); }

// |V(node 5) / Vin| x makeup for the network with the given pot positions.
double analogueGainDb (const WdfPassiveToneStack::Params& p, double bass, double treble, double frequency)
{
    const Complex s (0.0, 2.0 * engine_test::pi * frequency);
    std::array<std::array<Complex, 7>, 6> m {}; // 6 x 6 admittance matrix | current vector
    const auto add = [&m] (int from, int to, Complex y)
    {
        if (from >= 0) m[(size_t) from][(size_t) from] += y;
        if (to >= 0) m[(size_t) to][(size_t) to] += y;
        if (from >= 0 && to >= 0)
        {
            m[(size_t) from][(size_t) to] -= y;
            m[(size_t) to][(size_t) from] -= y;
        }
    };
    const int gnd = -1;
    add (0, gnd, 1.0 / p.sourceResistance); // Norton form of the 1 V source
    m[0][6] = 1.0 / p.sourceResistance;
    add (0, 1, s * p.trebleCap);
    add (2, 3, s * p.bassCap);
    add (2, 4, s * p.midCap);
    add (0, 2, 1.0 / p.slopeResistance);
    add (1, 5, 1.0 / ((1.0 - treble) * p.treblePot + 100.0));
    add (5, 3, 1.0 / (treble * p.treblePot + 100.0));
    add (3, 4, 1.0 / (taper (bass) * p.bassPot + 100.0));
    add (4, gnd, 1.0 / p.midResistance);
    add (5, gnd, 1.0 / p.loadResistance);

    for (size_t k = 0; k < 6; ++k)
    {
        size_t pivot = k;
        for (size_t r = k + 1; r < 6; ++r)
            if (std::abs (m[r][k]) > std::abs (m[pivot][k]))
                pivot = r;
        std::swap (m[k], m[pivot]);
        for (size_t r = k + 1; r < 6; ++r)
        {
            const auto f = m[r][k] / m[k][k];
            for (size_t c = k; c < 7; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
    std::array<Complex, 6> v {};
    for (int k = 5; k >= 0; --k)
    {
        auto sum = m[(size_t) k][6];
        for (size_t c = (size_t) k + 1; c < 6; ++c)
            sum -= m[(size_t) k][c] * v[c];
        v[(size_t) k] = sum / m[(size_t) k][(size_t) k];
    }
    return 20.0 * std::log10 (p.makeupGain * std::abs (v[5]));
}

double measuredGainDb (WdfPassiveToneStack& stack, double frequency, double rate)
{
    const auto settle = (size_t) (0.25 * rate);
    const auto n = settle + (size_t) (std::max (0.1, 20.0 / frequency) * rate);
    const auto x = engine_test::sine (frequency, 0.1, rate, n);
    std::vector<double> y (n);
    stack.reset();
    for (size_t i = 0; i < n; ++i)
        y[i] = stack.processSample (x[i]);
    return engine_test::gainDb (y, frequency, rate, settle, 0.1);
}
} // namespace

TEST (ToneStack, MatchesTheAnalogueNetworkWithin0p2dBFrom30HzTo5kHz)
{
    constexpr double rate = 192000.0;
    const double positions[] = { 0.0, 0.5, 1.0 };
    const double frequencies[] = { 30.0, 100.0, 300.0, 700.0, 1500.0, 3000.0, 5000.0 };

    for (const auto treble : positions)
        for (const auto bass : positions)
        {
            WdfPassiveToneStack stack;
            stack.prepare (rate);
            stack.setPositions (bass, 0.5, treble);
            for (const auto f : frequencies)
            {
                const auto expected = analogueGainDb (stack.getParams(), bass, treble, f);
                EXPECT_NEAR (measuredGainDb (stack, f, rate), expected, 0.2)
                    << "treble " << treble << ", bass " << bass << ", " << f << " Hz";
            }
        }
}

TEST (ToneStack, BassPotFollowsTheLogTaper)
{
    struct Case
    {
        double position, ohms, tolerance;
    };
    const Case cases[] = { { 0.0, 100.0, 1.0e-9 }, { 0.5, 39700.0, 100.0 }, { 1.0, 250100.0, 1.0e-6 } };

    for (const auto& c : cases)
    {
        WdfPassiveToneStack stack;
        stack.setPositions (c.position, 0.5, 0.5);
        EXPECT_NEAR (stack.getBassPotResistance(), c.ohms, c.tolerance) << "position " << c.position;
    }
}

TEST (ToneStack, RecomputesOnlyWhenAPotMovesByMoreThan1e5)
{
    WdfPassiveToneStack stack;
    stack.prepare (96000.0);
    stack.setPositions (0.3, 0.5, 0.7);
    ASSERT_TRUE (stack.needsScatteringUpdate());
    stack.updateScattering();

    struct Case
    {
        const char* what;
        double bass, mid, treble;
        bool recompute;
    };
    const Case cases[] = {
        { "same positions", 0.3, 0.5, 0.7, false },
        { "treble moved by less than 1e-5", 0.3, 0.5, 0.7 + 0.9e-5, false },
        { "bass moved by 2e-5", 0.3 + 2.0e-5, 0.5, 0.7, true },
        { "mid moved", 0.3, 0.6, 0.7, true },
    };
    for (const auto& c : cases)
    {
        stack.setPositions (c.bass, c.mid, c.treble);
        EXPECT_EQ (stack.needsScatteringUpdate(), c.recompute) << c.what;
        stack.updateScattering();
        stack.setPositions (0.3, 0.5, 0.7);
        stack.updateScattering();
    }
}

// Where a glide stops, the stack (solved at most once per interval while it glides)
// lands on exactly the matrix of the final positions within that interval.
TEST (ToneStack, AGlideLandsOnTheFinalPositionsWithinOneSolveInterval)
{
    for (const auto rate : { 96000.0, 192000.0, 384000.0 })
    {
        WdfPassiveToneStack glided, direct;
        glided.prepare (rate);
        direct.prepare (rate);
        const auto interval = glided.getSolveInterval();
        EXPECT_EQ (interval, (int) std::lround (rate / 6000.0));

        const auto x = engine_test::plucks (rate, 6000, 110.0, 1.0);
        for (size_t n = 0; n < 2000; ++n)
        {
            glided.setPositions (0.2 + 0.6 * (double) n / 1999.0, 0.5, 0.9 - 0.5 * (double) n / 1999.0);
            glided.processSample ((double) x[n]);
        }
        for (int n = 0; n < interval; ++n)
            glided.processSample ((double) x[(size_t) n]);

        // From the same empty capacitors both give the same bits: the same matrix.
        glided.reset();
        direct.setPositions (0.8, 0.5, 0.4);
        for (size_t n = 2000; n < x.size(); ++n)
            ASSERT_EQ (glided.processSample ((double) x[n]), direct.processSample ((double) x[n]))
                << rate << " Hz, sample " << n;
    }
}

TEST (ToneStack, FixedMidIgnoresTheMidPositionAndDcGivesNoOutput)
{
    constexpr double rate = 48000.0;
    WdfPassiveToneStack low, high;
    for (auto* stack : { &low, &high })
        stack->prepare (rate);
    low.setPositions (0.5, 0.0, 0.5);
    high.setPositions (0.5, 1.0, 0.5);

    double last = 1.0;
    for (int i = 0; i < (int) (2.0 * rate); ++i)
    {
        const auto x = i < 4800 ? std::sin (0.05 * i) : 1.0;
        const auto a = low.processSample (x);
        ASSERT_EQ (a, high.processSample (x)) << "sample " << i;
        last = a;
    }
    EXPECT_NEAR (last, 0.0, 1.0e-6) << "a constant input leaves nothing once the capacitors charged";
}

// The network's step through StageLanes, for one stack and for a pair in two lanes, over
// runs of uneven length (as the engine's chunks) and then continued with processSample,
// against processSample through the element tree, sample by sample, to the last bit. The
// pots step (a solve now and then) or glide and stop (a solve every interval, falling
// anywhere in a run, then the landing), each lane at its own positions where the case has
// an offset. Solving out of step, the second stack must not borrow a matrix the first has
// not solved yet for the positions it already holds.
TEST (ToneStack, SpansAndPairRunsAreTheElementTreeBitForBit)
{
    using Network = WdfPassiveToneStack::Network;
    auto otherCircuit = WdfPassiveToneStack::Params {};
    otherCircuit.bassCap = 22.0e-9;
    otherCircuit.treblePot = 1.0e6;
    struct Case
    {
        const char* name;
        WdfPassiveToneStack::Params secondParams;
        double secondRate;
        double secondTrebleOffset;
        bool glide;
        int secondLead = 0; // samples the second stack runs alone first, so that it solves out of step
    };
    const Case cases[] = {
        { "same circuit, same pots", {}, 96000.0, 0.0, false },
        { "same circuit, other treble", {}, 96000.0, 0.2, false },
        { "other circuit, same pots", otherCircuit, 96000.0, 0.0, false },
        { "other sample rate, same pots", {}, 48000.0, 0.0, false },
        { "pots glide, same pots", {}, 96000.0, 0.0, true },
        { "pots glide, other treble", {}, 96000.0, 0.2, true },
        { "pots glide, other rate and treble", {}, 48000.0, 0.2, true },
        { "pots glide, same pots, solves out of step", {}, 96000.0, 0.0, true, 5 },
    };
    for (const auto& c : cases)
    {
        WdfPassiveToneStack pairFirst, pairSecond, aloneFirst, aloneSecond, spanFirst;
        for (auto* stack : { &pairSecond, &aloneSecond })
        {
            stack->setParams (c.secondParams);
            stack->prepare (c.secondRate);
        }
        for (auto* stack : { &pairFirst, &aloneFirst, &spanFirst })
            stack->prepare (96000.0);
        for (auto* stack : { &pairSecond, &aloneSecond })
            for (int n = 0; n < c.secondLead; ++n)
            {
                stack->setPositions (0.4, 0.5, 0.6);
                stack->processSample (0.1);
            }

        const auto x = engine_test::plucks (96000.0, 4000, 110.0, 1.0);
        constexpr size_t glideEnd = 3000;
        std::vector<double> first, second, spanned, expectedFirst, expectedSecond;
        std::vector<WdfPassiveToneStack::Positions> firstPositions, secondPositions;
        for (size_t n = 0; n < x.size(); ++n)
        {
            // Stepped, the matrices are solved again every 250 samples; gliding, every interval.
            const auto glided = (double) std::min (n, glideEnd) / (double) glideEnd;
            const auto bass = c.glide ? 0.1 + 0.8 * glided : 0.1 + 0.2 * (double) (n / 250 % 4);
            const auto treble = c.glide ? 0.8 - 0.5 * glided : 0.7 - 0.15 * (double) (n / 250 % 3);
            firstPositions.push_back ({ bass, 0.5, treble });
            secondPositions.push_back ({ bass, 0.5, treble - c.secondTrebleOffset });

            // The reference: sample by sample through the elements.
            aloneFirst.setPositions (bass, 0.5, treble);
            aloneSecond.setPositions (bass, 0.5, treble - c.secondTrebleOffset);
            expectedFirst.push_back (aloneFirst.processSample ((double) x[n]));
            expectedSecond.push_back (aloneSecond.processSample (-0.6 * (double) x[n]));
            first.push_back ((double) x[n]);
            spanned.push_back ((double) x[n]);
            second.push_back (-0.6 * (double) x[n]);
        }
        // Then sample by sample, so each stack must have its state back from the runs.
        const auto spansEnd = x.size() - 600;
        for (size_t start = 0, span = 1; start < spansEnd; start += span, span = span % 37 + 1)
        {
            StageLanes<Network, amp_dsp::math::Lanes2> pair (pairFirst, pairSecond);
            StageLanes<Network, double> alone (spanFirst);
            for (size_t n = start; n < std::min (start + span, spansEnd); ++n)
            {
                // Both lanes at one Positions where they share them, as the engine runs its channels.
                const auto lanes = amp_dsp::math::lanes2 (first[n], second[n]);
                const auto y = c.secondTrebleOffset == 0.0 ? pair (lanes, firstPositions[n])
                                                           : pair (lanes, firstPositions[n], secondPositions[n]);
                first[n] = y[0];
                second[n] = y[1];
                spanned[n] = alone (spanned[n], firstPositions[n]);
            }
        }
        for (size_t n = spansEnd; n < x.size(); ++n)
        {
            const auto& p = firstPositions[n];
            const auto& q = secondPositions[n];
            pairFirst.setPositions (p.bass, p.mid, p.treble);
            spanFirst.setPositions (p.bass, p.mid, p.treble);
            pairSecond.setPositions (q.bass, q.mid, q.treble);
            first[n] = pairFirst.processSample (first[n]);
            spanned[n] = spanFirst.processSample (spanned[n]);
            second[n] = pairSecond.processSample (second[n]);
        }
        for (size_t n = 0; n < x.size(); ++n)
        {
            ASSERT_EQ (first[n], expectedFirst[n]) << c.name << ", sample " << n;
            ASSERT_EQ (second[n], expectedSecond[n]) << c.name << ", sample " << n;
            ASSERT_EQ (spanned[n], expectedFirst[n]) << c.name << ", one stack over spans, sample " << n;
        }
    }
}
