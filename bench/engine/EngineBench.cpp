// Prints what the amp engine costs on one core: ns per channel-sample and times real time
// for a stereo 48 kHz host at 2x, 4x and 8x, and at 4x the split between the stages
// (each stage timed alone, stage by stage over a buffer, on the signal it sees in the chain).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dsp/engine/CleanAmpEngine.h"
#include "dsp/engine/CleanAmpLaws.h"
#include "dsp/engine/CleanCircuitValues.h"
#include "dsp/engine/OpticalTremolo.h"
#include "dsp/engine/SpringReverb.h"
#include "dsp/engine/StageLanes.h"
#include "dsp/math/MathConstants.h"
#include "dsp/wdf/WdfPassiveToneStack.h"
#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfTriodeStage.h"
#include "ToolCommandLine.h"

namespace
{
constexpr double hostRate = 48000.0;
// Not constants, because main shortens both for "quick". benchEngine, benchStages and bestSeconds
// read them when called, so main has to set them before the first bench.
double secondsPerRun = 2.0;
int repeats = 5;

// Plucked strings: decaying harmonics restarting every half second, guitar-pickup level.
std::vector<float> guitarLikeSignal (double rate, size_t length)
{
    std::vector<float> signal (length);
    const double notes[] = { 82.4, 110.0, 146.8, 196.0 };
    for (size_t n = 0; n < length; ++n)
    {
        // Time comes from n and the rate, so 2x, 4x and 8x sample the same waveform more densely.
        // At t = 1.2 s, pluck is 2, since is 0.2 s and f is 146.8 Hz.
        const auto t = (double) n / rate;
        const auto pluck = (size_t) (t / 0.5);
        const auto since = t - 0.5 * (double) pluck;
        const auto f = notes[pluck % 4];
        double s = 0.0;
        for (int h = 1; h <= 6; ++h)
            s += std::sin (amp_dsp::math::twoPi * f * h * since) / (double) h;
        // The harmonics sum to at most 1 + 1/2 + ... + 1/6 = 2.45, so the peak stays below 0.86.
        // The envelope falls to about 22 % (exp (-1.5)) before the next pluck restarts it.
        signal[n] = (float) (0.35 * s * std::exp (-3.0 * since));
    }
    return signal;
}

// Takes the minimum of the runs rather than the mean: interruptions by the system only add time,
// so the fastest run is nearest to the cost of the code itself.
double bestSeconds (const std::function<void()>& run)
{
    // Larger than a real run can take, so the first one replaces it; repeats must be at least 1 or
    // this value is what comes back.
    double best = 1.0e30;
    for (int r = 0; r < repeats; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count());
    }
    return best;
}

void benchEngine (int factor, size_t numChannels = 2, bool print = true)
{
    const auto rate = hostRate * factor;
    const auto blockSize = (size_t) (512 * factor);
    // Rounded down to whole blocks, so the loop below can copy blockSize samples without running
    // past the input. At 2x a block is 1024 and 2 s are 192000 samples, giving 187 blocks or
    // 191488 samples.
    const auto length = (size_t) (secondsPerRun * rate) / blockSize * blockSize;
    const auto input = guitarLikeSignal (rate, length);

    amp_dsp::CleanAmpEngine engine;
    // Prepared once, outside the timing, so the engine's state carries over from one repeat to the
    // next.
    engine.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    std::vector<float> left (blockSize), right (blockSize);

    const auto seconds = bestSeconds ([&]
    {
        for (size_t start = 0; start < length; start += blockSize)
        {
            // The engine gets a writable view of left and right, so both are refilled from the
            // input for each block. These copies are part of the measured time, and the right one
            // is made for mono too.
            std::copy_n (input.begin() + (long) start, blockSize, left.begin());
            std::copy_n (input.begin() + (long) start, blockSize, right.begin());
            float* channels[] = { left.data(), right.data() };
            engine.process (juce::dsp::AudioBlock<float> (channels, numChannels, blockSize));
        }
    });

    if (! print)
        return;
    // Stereo counts each frame twice here, while the real-time figure uses frames alone. With
    // 191488 stereo frames done in 0.01 s, that prints 26.1 ns per channel-sample and 199.5 x real
    // time.
    const auto channelSamples = (double) numChannels * (double) length;
    std::printf ("%dx (%6.0f Hz) %-6s: %7.1f ns per channel-sample, %6.1f x real time\n", factor, rate,
                 numChannels == 2 ? "stereo" : "mono",
                 1.0e9 * seconds / channelSamples, ((double) length / rate) / seconds);
}

struct StageCost
{
    const char* name;
    double seconds;
};

void benchStages (int factor)
{
    using namespace amp_dsp;
    const auto rate = hostRate * factor;
    const auto length = (size_t) (secondsPerRun * rate);
    const auto in = guitarLikeSignal (rate, length);
    // The signal passes in -> a -> b -> c -> d -> e -> f -> a. Each stage reads what the one
    // before it left behind, so the timeStage calls must stay in chain order.
    std::vector<double> a (length), b (length), c (length), d (length), e (length), f (length);

    std::vector<StageCost> costs;
    const auto timeStage = [&] (const char* name, const std::function<void()>& prepare, const std::function<void()>& run)
    {
        // prepare() runs inside the timed function: every repeat starts from a freshly prepared
        // stage, and the cost of preparing is in that stage's figure.
        const auto seconds = bestSeconds ([&] { prepare(); run(); });
        costs.push_back ({ name, seconds });
    };

    // The triode stages run over chunks of frames, as the engine runs them.
    const auto runInChunks = [] (size_t total, auto&& run)
    {
        constexpr size_t chunk = 32;
        for (size_t start = 0; start < total; start += chunk)
            run (start, std::min (chunk, total - start));
    };
    constexpr double fullHeadroom = 1.0;

    OpticalTremolo tremolo;
    timeStage ("tremolo + frame laws", [&] { tremolo.prepare (rate); }, [&]
    {
        // In chunks of 32 frames, as the engine advances it.
        constexpr size_t chunk = 32;
        std::array<double, chunk> speeds, levels;
        speeds.fill (0.4);
        double sink = 0.0;
        // Stops before a partial chunk, since advance is called for the full size of the arrays.
        for (size_t start = 0; start + chunk <= length; start += chunk)
        {
            tremolo.advance (speeds.data(), levels.data(), chunk);
            for (const auto g : levels)
                sink += clean_laws::brightWeight (0.4) + clean_laws::reverbMix (0.25) + clean_laws::tremoloLevel (0.0, g)
                        + clean_laws::tremoloHeadroom (0.0, g);
        }
        // Storing the sum gives the law calls a visible result, so the optimiser can't drop them.
        // The next stage overwrites a with the input.
        a[0] = sink;
    });

    wdf::WdfTriodeStage preampA;
    preampA.setParams (clean_circuit::preampA());
    timeStage ("preamp A (triode)", [&] { preampA.prepare (rate); },
               [&]
               {
                   // The triode works in place, so the input is copied in again for each repeat;
                   // otherwise the second run would process its own output. The copy is timed with
                   // the stage.
                   std::copy (in.begin(), in.end(), a.begin());
                   runInChunks (length, [&] (size_t start, size_t n) { preampA.process (a.data() + start, n, &fullHeadroom, 0); });
               });

    wdf::WdfPassiveToneStack toneStack;
    timeStage ("tone stack", [&] { toneStack.prepare (rate); }, [&]
    {
        constexpr wdf::WdfPassiveToneStack::Positions positions { 0.5, 0.5, 0.55 };
        runInChunks (length, [&] (size_t start, size_t n)
        {
            // Built anew for each chunk from toneStack, so its set-up is in the figure, spread
            // over up to 32 samples.
            StageLanes<wdf::WdfPassiveToneStack::Network, double> network (toneStack);
            for (size_t i = start; i < start + n; ++i)
                b[i] = network (a[i], positions);
        });
    });

    wdf::WdfRcHighPass bright;
    timeStage ("bright high-pass", [&] { bright.prepare (rate); bright.setCutoff (2200.0, 100000.0); }, [&]
    {
        // Both factors are worked out once per run, ahead of the loop; the per-frame cost of
        // brightWeight is already in the tremolo row.
        const auto gain = clean_laws::volumeGain (0.4);
        const auto weight = clean_laws::brightWeight (0.4);
        for (size_t n = 0; n < length; ++n)
            c[n] = b[n] * gain + bright.processSample (b[n]) * weight;
    });

    wdf::WdfTriodeStage preampB;
    preampB.setParams (clean_circuit::preampB());
    timeStage ("preamp B (triode)", [&] { preampB.prepare (rate); },
               [&]
               {
                   std::copy (c.begin(), c.end(), d.begin());
                   runInChunks (length, [&] (size_t start, size_t n) { preampB.process (d.data() + start, n, &fullHeadroom, 0); });
               });

    SpringReverb reverb;
    timeStage ("spring reverb", [&] { reverb.prepare (rate); }, [&]
    {
        // Over the whole buffer, as the engine hands the tank its runs.
        const auto mix = clean_laws::reverbMix (0.25);
        // The tank runs in place on e, and d keeps the dry signal that the loop below adds back to
        // the scaled wet one.
        std::copy (d.begin(), d.end(), e.begin());
        SpringReverb::run<1> ({ &reverb }, { e.data() }, length);
        for (size_t n = 0; n < length; ++n)
            e[n] = e[n] * mix + d[n];
    });

    wdf::WdfPowerStage power;
    power.setParams (clean_circuit::powerStage());
    power.setPresence (clean_circuit::powerStagePresence);
    timeStage ("power stage", [&] { power.prepare (rate); },
               [&] { for (size_t n = 0; n < length; ++n) f[n] = power.processSample (e[n]); });

    wdf::WdfRcHighPass output;
    // Writing to a is fine by now, because the tone stack that reads it has already been timed.
    timeStage ("output high-pass", [&] { output.prepare (rate); output.setCutoff (12.0, 100000.0); },
               [&] { for (size_t n = 0; n < length; ++n) a[n] = output.processSample (f[n]); });

    // Sums the best run of each stage. The percentages are shares of this sum, not of the time
    // benchEngine measures.
    double total = 0.0;
    for (const auto& cost : costs)
        total += cost.seconds;

    std::printf ("\nSplit at %dx, one channel (the tremolo row runs once per frame for both channels):\n", factor);
    for (const auto& cost : costs)
        std::printf ("  %-28s %6.1f ns per sample  %5.1f %%\n", cost.name, 1.0e9 * cost.seconds / (double) length,
                     100.0 * cost.seconds / total);
    std::printf ("  %-28s %6.1f ns per sample\n", "sum", 1.0e9 * total / (double) length);
}
} // namespace

// With "quick" it runs 0.1 s once, short enough for a profiler such as callgrind.
int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "engine-bench",
        "Prints what the amp engine costs on one core: ns per channel-sample and times real time for a stereo "
        "48 kHz host at 2x, 4x and 8x, and at 4x the split between the stages. With \"quick\" each figure is one run "
        "of 0.1 s, short enough for a profiler such as callgrind.",
        "[options] [quick]");
    std::string mode;
    auto* modeArgument = commandLine.app().add_option ("MODE", mode)->group ("");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    // Testing count() rather than the text lets a call without the argument through, yet refuses
    // an empty one.
    if (modeArgument->count() > 0 && mode != "quick")
        return commandLine.fail ("the one argument is \"quick\", not '" + mode + "'");

    // The chain flushes denormals for the whole block; measure the engine the same way.
    juce::ScopedNoDenormals noDenormals;
    if (mode == "quick")
    {
        secondsPerRun = 0.1;
        repeats = 1;
    }

    std::printf ("Amp engine alone, default knobs, %g s of a plucked-string signal, best of %d runs\n",
                 secondsPerRun, repeats);
    benchEngine (2, 2, false); // the first run pays for the core clocking up and the pages faulting in
    for (const auto factor : { 2, 4, 8 })
        benchEngine (factor);
    // Mono at 4x, to set against the stereo row: work done once per frame weighs fully on the
    // single channel.
    benchEngine (4, 1);
    benchStages (4);
    return 0;
}
