// The triode stage: its plate curve's limits and rest point, silence, and the clamps
// that keep the tremolo and odd component values from breaking it.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanCircuitValues.h"
#include "dsp/engine/StageLanes.h"
#include "dsp/wdf/TriodeTransferCurve.h"
#include "dsp/wdf/WdfTriodeStage.h"

namespace
{
using amp_dsp::wdf::TriodeTransferCurve;
using amp_dsp::wdf::WdfTriodeStage;

TriodeTransferCurve<> curveFor (const WdfTriodeStage::Params& p, double headroom)
{
    return TriodeTransferCurve<>::make (headroom, p.positiveSwing, p.negativeSwing, p.drive, p.bias);
}

std::vector<double> runStage (const WdfTriodeStage::Params& params, const std::vector<double>& x, double headroom)
{
    WdfTriodeStage stage;
    stage.setParams (params);
    stage.prepare (96000.0);
    std::vector<double> y;
    for (const auto v : x)
        y.push_back (stage.processSample (v, headroom));
    return y;
}
/** Two stages over a span as the channel runs them, side by side in two lanes: the grid
    networks, then the plate curves, each stage at its own headrooms (sample n at
    headrooms[n * headroomStride]). */
void runPair (WdfTriodeStage& first, WdfTriodeStage& second, double* firstSamples, double* secondSamples, size_t length,
              const double* firstHeadrooms, const double* secondHeadrooms, size_t headroomStride)
{
    using amp_dsp::math::Lanes2;
    {
        amp_dsp::StageLanes<WdfTriodeStage::Grid, Lanes2> grids (first, second);
        for (size_t n = 0; n < length; ++n)
            amp_dsp::throughLanes (grids, firstSamples[n], secondSamples[n]);
    }
    amp_dsp::StageLanes<WdfTriodeStage::Plate, Lanes2> plates (first, second);
    for (size_t n = 0; n < length; ++n)
        amp_dsp::throughLanes (plates, firstSamples[n], secondSamples[n],
                               amp_dsp::math::lanes2 (firstHeadrooms[n * headroomStride], secondHeadrooms[n * headroomStride]));
}
} // namespace

TEST (TriodeStage, PlateCurveOfTheFirstStageSaturatesNearMinus1p26AndPlus1p69)
{
    const auto curve = curveFor (amp_dsp::clean_circuit::preampA(), 1.0);
    EXPECT_NEAR (curve (50.0), -1.256, 0.002);
    EXPECT_NEAR (curve (-1.0e4), 1.694, 0.002);
    // The negative side approaches its limit more softly than the positive side.
    EXPECT_LT (curve (-3.0), 1.694 - 0.2);
    EXPECT_NEAR (curve (3.0), -1.256, 0.1);
}

TEST (TriodeStage, DriveEqualToTheBiasGivesExactlyZero)
{
    for (const auto& params : { amp_dsp::clean_circuit::preampA(), amp_dsp::clean_circuit::preampB(), WdfTriodeStage::Params {} })
        for (const auto headroom : { 0.55, 0.86, 1.0, 1.15 })
            EXPECT_EQ (curveFor (params, headroom) (params.bias), 0.0) << "headroom " << headroom;
}

TEST (TriodeStage, SilenceInGivesSilenceOut)
{
    const std::vector<double> silence (20000, 0.0);
    for (const auto& y : runStage (amp_dsp::clean_circuit::preampA(), silence, 1.0))
        ASSERT_LT (std::abs (y), 1.0e-7);
}

TEST (TriodeStage, HeadroomAndComponentValuesAreHeldToTheirLimits)
{
    const auto x = engine_test::sine (440.0, 2.0, 96000.0, 4000);
    const auto a = amp_dsp::clean_circuit::preampA();
    auto smallLeak = a;
    smallLeak.gridResistance = 10000.0;
    auto leakAtLimit = a;
    leakAtLimit.gridResistance = 47000.0;

    struct Case
    {
        const char* what;
        WdfTriodeStage::Params params;
        double headroom;
        WdfTriodeStage::Params sameAsParams;
        double sameAsHeadroom;
    };
    const Case cases[] = {
        { "headroom 0.3 acts as 0.55", a, 0.3, a, 0.55 },
        { "headroom 2.0 acts as 1.15", a, 2.0, a, 1.15 },
        { "headroom -1 acts as 0.55", a, -1.0, a, 0.55 },
        { "headroom 0 acts as 0.55", a, 0.0, a, 0.55 },
        { "a 10 k grid leak acts as 47 k", smallLeak, 1.0, leakAtLimit, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (runStage (c.params, x, c.headroom), runStage (c.sameAsParams, x, c.sameAsHeadroom)) << c.what;

    EXPECT_NE (runStage (a, x, 0.7), runStage (a, x, 0.55)) << "inside the range the headroom matters";
}

TEST (TriodeStage, ShelfLiftsTheTrebleByUpToTheShelfMixAndHugeInputsStayBounded)
{
    // Small signals, so the curve is near its linear slope: the drive above the shelf
    // corner is up to 1 + shelfMix times the drive below it (on top of the grid network).
    auto params = amp_dsp::clean_circuit::preampA();
    auto noShelf = params;
    noShelf.shelfMix = 0.0;
    constexpr double rate = 96000.0;
    const auto lift = [&] (double f)
    {
        const auto x = engine_test::sine (f, 0.001, rate, 48000);
        return engine_test::gainDb (runStage (params, x, 1.0), f, rate, 24000, 0.001)
               - engine_test::gainDb (runStage (noShelf, x, 1.0), f, rate, 24000, 0.001);
    };
    EXPECT_NEAR (lift (30.0), 0.0, 0.6);
    EXPECT_NEAR (lift (3000.0), 20.0 * std::log10 (1.0 + params.shelfMix), 0.1);

    const auto huge = engine_test::sine (200.0, 1.0e6, rate, 9600);
    for (const auto y : runStage (params, huge, 1.0))
        ASSERT_LT (std::abs (y), 4.0);
}

// Two stages run as a pair, and one stage over spans, in uneven calls and then continued
// sample by sample, must give exactly what each gives sample by sample throughout: with the
// lanes on the same side of the curve and of the grid diode's knee and on opposite sides,
// with the same and with different component values (each lane its own diode constants and
// curve), at one headroom and with the first held at full headroom while the second's moves
// (as one channel runs its two stages), through non-finite input too.
TEST (TriodeStage, APairRunIsTwoSingleRunsBitForBit)
{
    auto otherValues = amp_dsp::clean_circuit::preampB();
    otherValues.drive = 1.3;
    otherValues.sourceResistance *= 1.5;
    struct Case
    {
        const char* name;
        WdfTriodeStage::Params first, second;
        double secondScale;
        bool firstAtFullHeadroom;
    };
    const auto a = amp_dsp::clean_circuit::preampA();
    const auto b = amp_dsp::clean_circuit::preampB();
    const Case cases[] = {
        { "same values, same signal shape", a, a, 0.7, false },
        { "same values, inverted signal", a, a, -1.0, false },
        { "different values", b, otherValues, 1.0, false },
        { "one channel's two stages, the second under the tremolo", a, b, -0.4, true },
    };
    for (const auto& c : cases)
    {
        WdfTriodeStage pairFirst, pairSecond, aloneFirst, aloneSecond, spanFirst;
        for (auto* stage : { &pairFirst, &aloneFirst, &spanFirst })
        {
            stage->setParams (c.first);
            stage->prepare (192000.0);
        }
        for (auto* stage : { &pairSecond, &aloneSecond })
        {
            stage->setParams (c.second);
            stage->prepare (192000.0);
        }

        auto x = engine_test::plucks (192000.0, 6000, 146.8, 2.5);
        x[700] = std::nanf ("");
        const auto headroomAt = [] (size_t n) { return n < 3000 ? 1.0 : 0.9 + 0.1 * std::sin (0.001 * (double) n); };

        // Spans of changing lengths, the headroom moving inside a span.
        std::vector<double> expectedFirst, expectedSecond, first, second, firstHeadrooms, headrooms, spanned;
        for (size_t n = 0; n < x.size(); ++n)
        {
            firstHeadrooms.push_back (c.firstAtFullHeadroom ? 1.0 : headroomAt (n));
            headrooms.push_back (headroomAt (n));
            expectedFirst.push_back (aloneFirst.processSample ((double) x[n], firstHeadrooms[n]));
            expectedSecond.push_back (aloneSecond.processSample (c.secondScale * (double) x[n], headrooms[n]));
            first.push_back ((double) x[n]);
            spanned.push_back ((double) x[n]);
            second.push_back (c.secondScale * (double) x[n]);
        }
        // Then sample by sample, so each stage must have its state back from the spans.
        const auto spansEnd = x.size() - 1000;
        for (size_t start = 0, span = 1; start < spansEnd; start += span, span = span % 47 + 1)
        {
            const auto length = std::min (span, spansEnd - start);
            runPair (pairFirst, pairSecond, first.data() + start, second.data() + start, length,
                     firstHeadrooms.data() + start, headrooms.data() + start, 1);
            spanFirst.process (spanned.data() + start, length, firstHeadrooms.data() + start, 1);
        }
        for (size_t n = spansEnd; n < x.size(); ++n)
        {
            first[n] = pairFirst.processSample (first[n], firstHeadrooms[n]);
            second[n] = pairSecond.processSample (second[n], headrooms[n]);
            spanned[n] = spanFirst.processSample (spanned[n], firstHeadrooms[n]);
        }
        for (size_t n = 0; n < x.size(); ++n)
        {
            ASSERT_EQ (first[n], expectedFirst[n]) << c.name << ", sample " << n;
            ASSERT_EQ (spanned[n], expectedFirst[n]) << c.name << ", one stage over spans, sample " << n;
            ASSERT_EQ (second[n], expectedSecond[n]) << c.name << ", sample " << n;
        }
    }

    // One headroom for the whole span (a stride of 0).
    WdfTriodeStage pairFirst, pairSecond, alone;
    for (auto* stage : { &pairFirst, &pairSecond, &alone })
    {
        stage->setParams (amp_dsp::clean_circuit::preampA());
        stage->prepare (96000.0);
    }
    const auto input = engine_test::sine (220.0, 1.5, 96000.0, 3000);
    auto first = input;
    auto second = input;
    const double headroom = 0.8;
    runPair (pairFirst, pairSecond, first.data(), second.data(), first.size(), &headroom, &headroom, 0);
    for (size_t n = 0; n < input.size(); ++n)
    {
        const auto expected = alone.processSample (input[n], headroom);
        ASSERT_EQ (first[n], expected) << "sample " << n;
        ASSERT_EQ (second[n], expected) << "sample " << n;
    }
}
