#pragma once

// Plays samples through a tuner tap in audio-sized blocks, as the input stage writes them,
// and updates the analyser at the editor's timer rate, keeping every reading with its time.

#include "dsp/tuner/TunerAnalyser.h"

#include <vector>

namespace tuner_test
{
struct TimedReading
{
    double seconds;
    amp_dsp::TunerReading reading;
};

struct TunerRun
{
    explicit TunerRun (double rate, double referenceHz = 440.0) : sampleRate (rate)
    {
        tap.setSampleRate (rate);
        tap.setOpen (true);
        analyser.setReferenceHz (referenceHz);
    }

    void play (const std::vector<float>& samples, int blockSize = 256, double updatePeriod = 0.05)
    {
        for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
        {
            const auto end = std::min (samples.size(), start + (size_t) blockSize);
            for (auto i = start; i < end; ++i)
                tap.write (samples[i]);
            tap.publish();
            playedSamples += (double) (end - start);

            if (playedSamples / sampleRate >= nextUpdate)
            {
                analyser.update();
                readings.push_back ({ playedSamples / sampleRate, analyser.getReading() });
                nextUpdate += updatePeriod;
            }
        }
    }

    /** The readings from `fromSeconds` on. */
    std::vector<TimedReading> readingsFrom (double fromSeconds) const
    {
        std::vector<TimedReading> later;
        for (const auto& timed : readings)
            if (timed.seconds >= fromSeconds)
                later.push_back (timed);
        return later;
    }

    /** The first time from which every reading names `midiNote` within `toleranceCents` of
        `trueHz`, or a negative time when the readings never settle so. */
    double settledFrom (int midiNote, double trueHz, double toleranceCents) const
    {
        double settled = -1.0;
        for (const auto& timed : readings)
        {
            const auto& r = timed.reading;
            const auto good = r.state == amp_dsp::TunerReading::State::live && r.note.midiNote == midiNote
                           && std::abs (amp_dsp::centsBetween (trueHz, r.frequencyHz)) <= toleranceCents;
            if (! good)
                settled = -1.0;
            else if (settled < 0.0)
                settled = timed.seconds;
        }
        return settled;
    }

    const double sampleRate;
    amp_dsp::TunerTap tap;
    amp_dsp::TunerAnalyser analyser { tap };
    std::vector<TimedReading> readings;
    double playedSamples = 0.0;
    double nextUpdate = 0.05;
};
} // namespace tuner_test
