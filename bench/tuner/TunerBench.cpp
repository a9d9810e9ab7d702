// What the tuner costs. The reading: one analyser update (a YIN frame) on a held note, at
// 44.1, 48, 96 and 192 kHz, and its share of the message thread at the editor's 20 updates a
// second. The audio thread: the input stage (gain and gate) on stereo 512-sample blocks with
// no tap, the tap closed and open, runs alternated, in nanoseconds per sample frame. Medians of the
// runs given (default 7); pin it to one core: taskset -c 1 tuner-bench [RUNS].

#include "dsp/chain/InputGateStage.h"
#include "dsp/tuner/TunerAnalyser.h"
#include "bench/BenchArguments.h"
#include "dsp/math/MathConstants.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsSince (Clock::time_point start) { return std::chrono::duration<double> (Clock::now() - start).count(); }

/** Microseconds for one update of the analyser on a held 110 Hz tone. */
double updateMicroseconds (double rate)
{
    amp_dsp::TunerTap tap;
    tap.setSampleRate (rate);
    amp_dsp::TunerAnalyser analyser (tap);
    int phase = 0;
    const auto feed = [&] (int samples)
    {
        for (int i = 0; i < samples; ++i, ++phase)
            tap.write (0.3f * (float) std::sin (amp_dsp::math::twoPi * 110.0 * phase / rate));
        tap.publish();
    };

    feed ((int) rate / 2);
    analyser.update(); // prepares the detector
    constexpr int updates = 40;
    double total = 0.0;
    for (int u = 0; u < updates; ++u)
    {
        feed ((int) (rate / 20.0));
        const auto start = Clock::now();
        analyser.update();
        total += secondsSince (start);
    }
    if (! analyser.getReading().hasPitch())
        std::printf ("(no reading at %.0f Hz)\n", rate);
    return total / updates * 1.0e6;
}

enum class TapUse { none, closed, open };

/** Nanoseconds per stereo sample frame of the input stage: no tap, or a tap closed or open. */
double inputStageNanoseconds (TapUse use)
{
    constexpr int blockSize = 512, blocks = 4000;
    amp_dsp::InputGateStage stage;
    amp_dsp::TunerTap tap;
    stage.prepare (48000.0);
    stage.setTunerTap (use == TapUse::none ? nullptr : &tap);
    stage.setGateThresholdDb (-60.0f);
    tap.setOpen (use == TapUse::open);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.2f * (float) std::sin (0.03 * i + ch));
    const juce::dsp::AudioBlock<float> block (buffer);

    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b)
        stage.process (block);
    return secondsSince (start) / ((double) blocks * blockSize) * 1.0e9;
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "tuner-bench",
        "Prints what the tuner costs: one reading at 44.1, 48, 96 and 192 kHz and its share of the message thread, "
        "and the input stage on the audio thread with no tap, the tap closed and open. Medians of RUNS runs; pin it "
        "to one core (taskset -c 1).",
        "[options] [RUNS]");
    int runs = 7;
    if (const auto exitNow = velmora_bench::parseRunCount (commandLine, runs, argc, argv))
        return *exitNow;

    std::printf ("tuner reading, one update (median of %d runs of 40):\n", runs);
    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r)
            times.push_back (updateMicroseconds (rate));
        const auto us = median (times);
        std::printf ("  %6.0f Hz: %7.1f us per update, %.2f %% of the message thread at 20 updates/s\n", rate, us,
                     us * 20.0 / 1.0e4);
    }

    std::vector<double> none, closed, open;
    for (int r = 0; r < runs; ++r)
    {
        none.push_back (inputStageNanoseconds (TapUse::none));
        closed.push_back (inputStageNanoseconds (TapUse::closed));
        open.push_back (inputStageNanoseconds (TapUse::open));
    }
    std::printf ("input stage, stereo, 512-sample blocks (median of %d, alternated):\n", runs);
    std::printf ("  no tap:       %.2f ns per frame\n  tuner closed: %.2f ns per frame\n  tuner open:   %.2f ns per frame\n",
                 median (none), median (closed), median (open));
    return 0;
}
