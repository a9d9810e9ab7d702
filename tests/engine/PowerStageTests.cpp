// The power stage: the supply sag's time constants and floor, the presence shelf and
// its negative feedback, and a stereo pair run against two single ones.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanCircuitValues.h"
#include "dsp/engine/StageLanes.h"
#include "dsp/wdf/WdfPowerStage.h"

namespace
{
using amp_dsp::wdf::WdfPowerStage;
constexpr double rate = 96000.0;

// A power stage with a shallow sag, so the envelope barely lowers its own target and the
// reading shows the envelope directly: E = (1 - 10^(dB / 20)) / sagDepth.
struct ShallowSagStage
{
    static constexpr double depth = 0.01;
    WdfPowerStage stage;

    ShallowSagStage()
    {
        auto params = amp_dsp::clean_circuit::powerStage();
        params.sagDepth = depth;
        stage.setParams (params);
        stage.prepare (rate);
    }

    double envelope() const { return (1.0 - std::pow (10.0, stage.getSagReadingDb() / 20.0)) / depth; }

    std::vector<double> run (double amplitude, double seconds)
    {
        std::vector<double> trace;
        const auto n = (size_t) (seconds * rate);
        for (size_t i = 0; i < n; ++i)
        {
            stage.processSample (amplitude * std::sin (2.0 * engine_test::pi * 1000.0 * (double) i / rate));
            trace.push_back (envelope());
        }
        return trace;
    }
};
/** Two stages over a span as the channel runs them: side by side in two lanes where their
    loops can share lanes, else one after the other. */
void runPair (WdfPowerStage& first, WdfPowerStage& second, double* firstSamples, double* secondSamples, size_t length)
{
    using Loop = WdfPowerStage::Loop;
    if (Loop::canShareLanes (first, second))
    {
        amp_dsp::StageLanes<Loop, amp_dsp::math::Lanes2> both (first, second);
        for (size_t n = 0; n < length; ++n)
        {
            const auto y = both (amp_dsp::math::lanes2 (firstSamples[n], secondSamples[n]));
            firstSamples[n] = y[0];
            secondSamples[n] = y[1];
        }
        return;
    }
    for (auto [stage, samples] : { std::pair { &first, firstSamples }, std::pair { &second, secondSamples } })
    {
        amp_dsp::StageLanes<Loop, double> one (*stage);
        for (size_t n = 0; n < length; ++n)
            samples[n] = one (samples[n]);
    }
}
} // namespace

TEST (PowerStage, SagRisesWithThe12msAttackAndRecoversWithThe125msRelease)
{
    ShallowSagStage s;
    EXPECT_EQ (s.stage.getSagReadingDb(), 0.0f);

    const auto rise = s.run (30.0, 0.3);
    const auto plateau = rise.back();
    ASSERT_GT (plateau, 1.0);
    size_t reached = 0;
    while (rise[reached] < (1.0 - std::exp (-1.0)) * plateau)
        ++reached;
    EXPECT_NEAR ((double) reached / rate, 0.012, 0.0025) << "time to 63 % of the plateau";

    const auto fall = s.run (0.0, 0.4);
    // The signal dies within a few ms; after that the envelope decays freely.
    const auto at = [&] (double t) { return fall[(size_t) (t * rate)]; };
    const auto tau = 0.2 / std::log (at (0.1) / at (0.3));
    EXPECT_NEAR (tau, 0.125, 0.004);
}

TEST (PowerStage, SustainedOverdriveHoldsTheSupplyAtItsFloor)
{
    // A deep sag reaches the 0.55 floor (-5.19 dB), and the reading stops there.
    WdfPowerStage stage;
    auto params = amp_dsp::clean_circuit::powerStage();
    params.sagDepth = 1.0;
    stage.setParams (params);
    stage.prepare (rate);
    float lowest = 0.0f;
    for (int i = 0; i < (int) (0.5 * rate); ++i)
    {
        stage.processSample (100.0 * std::sin (2.0 * engine_test::pi * 500.0 * i / rate));
        lowest = std::min (lowest, stage.getSagReadingDb());
    }
    EXPECT_NEAR (stage.getSagReadingDb(), 20.0 * std::log10 (0.55), 1.0e-4);
    EXPECT_NEAR (lowest, 20.0 * std::log10 (0.55), 1.0e-4);

    stage.reset();
    EXPECT_EQ (stage.getSagReadingDb(), 0.0f);
    stage.processSample (100.0);
    stage.prepare (rate);
    EXPECT_EQ (stage.getSagReadingDb(), 0.0f);
}

TEST (PowerStage, FeedbackIsNegativeAndPresenceLiftsOnlyTheTreble)
{
    const auto gainDb = [] (double feedback, double presence, double f)
    {
        WdfPowerStage stage;
        auto params = amp_dsp::clean_circuit::powerStage();
        params.feedback = feedback;
        stage.setParams (params);
        stage.setPresence (presence);
        stage.prepare (rate);
        const auto x = engine_test::sine (f, 0.01, rate, 38400);
        std::vector<double> y;
        for (const auto v : x)
            y.push_back (stage.processSample (v));
        return engine_test::gainDb (y, f, rate, 19200, 0.01);
    };

    // Negative feedback lowers the loop's gain below that of the open stage with the
    // same makeup (1 + 0.65 x feedback).
    const auto openWithMakeup = gainDb (0.0, 0.0, 1000.0) + 20.0 * std::log10 (1.0 + 0.65 * 0.6);
    EXPECT_LT (gainDb (0.6, 0.0, 1000.0), openWithMakeup - 1.0);

    EXPECT_NEAR (gainDb (0.6, 0.25, 300.0), gainDb (0.6, 0.0, 300.0), 0.1);
    EXPECT_GT (gainDb (0.6, 0.25, 6000.0), gainDb (0.6, 0.0, 6000.0) + 0.2);
}

TEST (PowerStage, NonFiniteInputIsTakenAsSilence)
{
    WdfPowerStage a, b;
    for (auto* s : { &a, &b })
    {
        s->setParams (amp_dsp::clean_circuit::powerStage());
        s->prepare (rate);
    }
    for (int i = 0; i < 2000; ++i)
    {
        const auto x = 0.5 * std::sin (0.01 * i);
        const auto bad = i == 700 ? std::numeric_limits<double>::quiet_NaN() : i == 900 ? INFINITY : x;
        const auto good = (i == 700 || i == 900) ? 0.0 : x;
        ASSERT_EQ (a.processSample (bad), b.processSample (good)) << i;
    }
}

// Two stages run as a pair must give exactly what each gives alone: with the clippers'
// lanes conducting together, on opposite sides and one idle, with the second stage other
// in any one of its values (so that a pair run which took the first stage's value for both
// lanes shows), at another presence or rate, through non-finite input and into hard
// clipping, where the diodes leave the range every lane shares. The pair runs in uneven
// calls and is then continued sample by sample, so each stage must also hand its state back.
TEST (PowerStage, APairRunInUnevenCallsIsTwoSingleRunsBitForBit)
{
    const auto model = amp_dsp::clean_circuit::powerStage();
    struct Case
    {
        std::string name;
        WdfPowerStage::Params second;
        double secondScale, level, secondPresence, secondRate;
    };
    std::vector<Case> cases = {
        { "same values, same signal shape", model, 0.7, 1.0, 0.6, 192000.0 },
        { "same values, inverted signal", model, -1.0, 1.0, 0.6, 192000.0 },
        { "one side quiet", model, 0.01, 3.0, 0.6, 192000.0 },
        { "other presence", model, 1.0, 3.0, 0.3, 192000.0 },
        { "other rate", model, 1.0, 3.0, 0.6, 96000.0 },
    };
    struct Field
    {
        const char* name;
        double WdfPowerStage::Params::*value;
    };
    using P = WdfPowerStage::Params;
    const Field fields[] = { { "drive", &P::drive },
                             { "headroom", &P::headroom },
                             { "expansion", &P::expansion },
                             { "feedback", &P::feedback },
                             { "sagDepth", &P::sagDepth },
                             { "sagAttackMs", &P::sagAttackMs },
                             { "sagReleaseMs", &P::sagReleaseMs },
                             { "outputLowPassHz", &P::outputLowPassHz },
                             { "outputHighPassHz", &P::outputHighPassHz },
                             { "presenceHz", &P::presenceHz },
                             { "outputLevel", &P::outputLevel } };
    static_assert (sizeof (P) == sizeof (fields) / sizeof (Field) * sizeof (double), "a case for every value");
    for (const auto& field : fields)
    {
        auto other = model;
        other.*field.value *= 1.3;
        cases.push_back ({ std::string ("other ") + field.name + ", hard drive", other, 1.0, 40.0, 0.6, 192000.0 });
    }

    for (const auto& c : cases)
    {
        WdfPowerStage pairFirst, pairSecond, aloneFirst, aloneSecond;
        for (auto* stage : { &pairFirst, &aloneFirst })
        {
            stage->setParams (model);
            stage->prepare (192000.0);
            stage->setPresence (0.6);
        }
        for (auto* stage : { &pairSecond, &aloneSecond })
        {
            stage->setParams (c.second);
            stage->prepare (c.secondRate);
            stage->setPresence (c.secondPresence);
        }

        // Two plucks, so the sag envelope both rises and recovers.
        const auto x = engine_test::plucks (192000.0, 14000, 110.0, c.level);
        std::vector<double> first (x.begin(), x.end()), second (x.size());
        for (size_t n = 0; n < x.size(); ++n)
            second[n] = c.secondScale * (double) x[n];
        first[700] = std::nan ("");
        second[900] = std::nan ("");

        std::vector<double> expectedFirst (x.size()), expectedSecond (x.size());
        for (size_t n = 0; n < x.size(); ++n)
        {
            expectedFirst[n] = aloneFirst.processSample (first[n]);
            expectedSecond[n] = aloneSecond.processSample (second[n]);
        }
        const auto pairEnd = x.size() - 2000;
        for (size_t start = 0, span = 1; start < pairEnd; start += span, span = span % 53 + 1)
            runPair (pairFirst, pairSecond, first.data() + start, second.data() + start, std::min (span, pairEnd - start));
        for (size_t n = pairEnd; n < x.size(); ++n)
        {
            first[n] = pairFirst.processSample (first[n]);
            second[n] = pairSecond.processSample (second[n]);
        }
        for (size_t n = 0; n < x.size(); ++n)
        {
            ASSERT_EQ (first[n], expectedFirst[n]) << c.name << ", sample " << n;
            ASSERT_EQ (second[n], expectedSecond[n]) << c.name << ", sample " << n;
        }
        EXPECT_EQ (pairSecond.getSagReadingDb(), aloneSecond.getSagReadingDb()) << c.name;
    }
}
