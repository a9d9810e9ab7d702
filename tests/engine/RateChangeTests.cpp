// A new sample rate, stage by stage: prepared again at a new rate, a stage that has run must
// be the very stage prepared fresh at that rate (nothing left of the old rate or signal),
// and a circuit must sound the same at every rate (its coefficients follow the rate).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSignals.h"
#include "dsp/engine/CleanAmpEngine.h"
#include "dsp/engine/CleanCircuitValues.h"
#include "dsp/engine/OpticalTremolo.h"
#include "dsp/engine/SpringReverb.h"
#include "dsp/wdf/WdfPassiveToneStack.h"
#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfRcLowPass.h"
#include "dsp/wdf/WdfTriodeStage.h"

namespace
{
using namespace amp_dsp;

/** One stage: built with the clean model's values, prepared at each rate in turn, and after
    the last prepare run over the signal; its output. Before each later prepare it runs too,
    so that there is state to clear. */
using RunAfterPrepares = std::function<std::vector<double> (const std::vector<double>& rates,
                                                            const std::vector<double>& signal)>;

template <typename Stage, typename Setup, typename Step>
RunAfterPrepares stageRun (Setup setup, Step step)
{
    return [setup, step] (const std::vector<double>& rates, const std::vector<double>& signal)
    {
        Stage stage;
        setup (stage);
        std::vector<double> y;
        for (const auto rate : rates)
        {
            stage.prepare (rate);
            y.clear();
            for (const auto x : signal)
                y.push_back (step (stage, x));
        }
        return y;
    };
}

struct StageCase
{
    const char* name;
    RunAfterPrepares run;
};

std::vector<StageCase> everyStage()
{
    const auto none = [] (auto&) {};
    return {
        { "preamp A", stageRun<wdf::WdfTriodeStage> ([] (auto& s) { s.setParams (clean_circuit::preampA()); },
                                                     [] (auto& s, double x) { return s.processSample (x, 1.0); }) },
        { "preamp B", stageRun<wdf::WdfTriodeStage> ([] (auto& s) { s.setParams (clean_circuit::preampB()); },
                                                     [] (auto& s, double x) { return s.processSample (x, 0.8); }) },
        { "tone stack", stageRun<wdf::WdfPassiveToneStack> (
                            [] (auto& s)
                            {
                                s.setParams (clean_circuit::toneStack());
                                s.setPositions (0.3, 0.5, 0.8);
                            },
                            [] (auto& s, double x) { return s.processSample (x); }) },
        { "power stage", stageRun<wdf::WdfPowerStage> (
                             [] (auto& s)
                             {
                                 s.setParams (clean_circuit::powerStage());
                                 s.setPresence (clean_circuit::powerStagePresence);
                             },
                             [] (auto& s, double x) { return s.processSample (8.0 * x); }) },
        { "spring tank", stageRun<SpringReverb> (none, [] (auto& s, double x) { return s.processSample (x); }) },
        { "RC high-pass", stageRun<wdf::WdfRcHighPass> ([] (auto& s) { s.setCutoff (120.0, 100000.0); },
                                                        [] (auto& s, double x) { return s.processSample (x); }) },
        { "RC low-pass", stageRun<wdf::WdfRcLowPass> ([] (auto& s) { s.setCutoff (3000.0, 10000.0); },
                                                      [] (auto& s, double x) { return s.processSample (x); }) },
        { "tremolo", stageRun<OpticalTremolo> (none, [] (auto& s, double x) { return s.advance (0.5 + 0.5 * x); }) },
        { "whole engine", [] (const std::vector<double>& rates, const std::vector<double>& signal)
          {
              CleanAmpEngine engine;
              engine.setParameter (CleanAmpEngine::reverb, 0.6f);
              engine.setParameter (CleanAmpEngine::tremIntensity, 0.7f);
              std::vector<float> left, right;
              for (const auto rate : rates)
              {
                  engine.prepare ({ rate, 512, 2 });
                  left.assign (signal.begin(), signal.end());
                  right = left;
                  for (size_t start = 0; start < left.size(); start += 512)
                  {
                      float* channels[] = { left.data() + start, right.data() + start };
                      engine.process (juce::dsp::AudioBlock<float> (channels, 2, std::min<size_t> (512, left.size() - start)));
                  }
              }
              std::vector<double> y (left.begin(), left.end());
              y.insert (y.end(), right.begin(), right.end());
              return y;
          } },
    };
}
} // namespace

TEST (RateChange, EveryStagePreparedAtANewRateIsTheStagePreparedFreshAtIt)
{
    const auto plucks = engine_test::plucks (96000.0, 6000, 146.8, 0.8);
    const std::vector<double> signal (plucks.begin(), plucks.end());
    struct Rates
    {
        std::vector<double> before;
        double after;
    };
    // From a rate other than the construction rate, up and down.
    const Rates changes[] = { { { 192000.0 }, 96000.0 }, { { 44100.0, 384000.0 }, 88200.0 } };
    for (const auto& stage : everyStage())
        for (const auto& change : changes)
        {
            auto rates = change.before;
            rates.push_back (change.after);
            const auto fresh = stage.run ({ change.after }, signal);
            const auto again = stage.run (rates, signal);
            ASSERT_EQ (again.size(), fresh.size());
            for (size_t n = 0; n < fresh.size(); ++n)
                ASSERT_EQ (again[n], fresh[n]) << stage.name << " at " << change.after << " Hz, sample " << n;
        }
}

// The circuits with capacitors below their nonlinearities, driven small enough to stay
// linear: their gains at a few frequencies well below every rate's Nyquist frequency (where
// the bilinear map bends them by less than 0.01 dB) must agree between 48 kHz and 192 kHz.
// A closed form left with the shares of the construction rate moves the corners by the
// rates' ratio.
TEST (RateChange, EveryCircuitHasTheSameSmallSignalGainAtEveryRate)
{
    constexpr double amplitude = 1.0e-3;
    const double frequencies[] = { 40.0, 150.0, 600.0 };
    for (const auto& stage : everyStage())
    {
        const std::string name = stage.name;
        if (name == "spring tank" || name == "tremolo" || name == "whole engine")
            continue; // a delay network, a lamp, and the tremolo's level: no steady gain
        for (const auto f : frequencies)
        {
            const auto gainAt = [&] (double rate)
            {
                const auto length = (size_t) (0.5 * rate);
                const auto y = stage.run ({ rate }, engine_test::sine (f, amplitude, rate, length));
                return engine_test::gainDb (y, f, rate, length / 2, amplitude);
            };
            EXPECT_NEAR (gainAt (192000.0), gainAt (48000.0), 0.05) << name << " at " << f << " Hz";
        }
    }
}
