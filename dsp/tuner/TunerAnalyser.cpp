/*
 * Polls the tap and keeps one reading up to date. After matching the tap's sample rate, update
 * passes a pitched frame to takeEstimate and a silent or unpitched one to loseThePitch; the state
 * they leave decides whether the next estimate is smoothed.
 */
#include "dsp/tuner/TunerAnalyser.h"

#include <cmath>

namespace amp_dsp
{
TunerAnalyser::TunerAnalyser (const TunerTap& tapToRead) : tap (tapToRead) {}

void TunerAnalyser::setReferenceHz (double referenceA4Hz)
{
    referenceHz = tuner_reference::clamped ((float) referenceA4Hz);
    // Renamed here because update returns early while no new input arrives.
    if (reading.hasPitch())
        reading.note = nearestNote (reading.frequencyHz, referenceHz);
}

void TunerAnalyser::prepareFor (double sampleRate)
{
    detector.prepare (sampleRate);
    frame.assign ((size_t) detector.getFrameLength(), 0.0f);
    preparedRate = sampleRate;
    reading = {};
}

void TunerAnalyser::update()
{
    const auto rate = tap.getSampleRate();
    if (rate != preparedRate)
        prepareFor (rate);

    const auto writtenCount = tap.getWrittenCount();
    if (writtenCount == lastWrittenCount)
        return;
    // Stored before the read, so a failed copy is retried only once more input is published.
    lastWrittenCount = writtenCount;

    if (! tap.readNewest (frame.data(), (int) frame.size()))
        return;

    double sumOfSquares = 0.0;
    for (auto sample : frame)
        sumOfSquares += (double) sample * sample;
    if (std::sqrt (sumOfSquares / (double) frame.size()) < silenceRms)
        return loseThePitch (writtenCount);

    if (const auto estimate = detector.detect (frame.data()))
    {
        lastPitchedCount = writtenCount;
        takeEstimate (estimate->frequencyHz);
    }
    else
    {
        loseThePitch (writtenCount);
    }
}

void TunerAnalyser::takeEstimate (double frequencyHz)
{
    // The power smooths in cents: a 10 cent step moves the reading 3.5. A held pitch still counts,
    // so a returning note continues from it.
    if (reading.hasPitch() && std::abs (centsBetween (reading.frequencyHz, frequencyHz)) < freshStartCents)
        reading.frequencyHz *= std::pow (frequencyHz / reading.frequencyHz, followShare);
    else
        reading.frequencyHz = frequencyHz;

    reading.state = TunerReading::State::live;
    reading.note = nearestNote (reading.frequencyHz, referenceHz);
}

void TunerAnalyser::loseThePitch (std::uint64_t writtenCount)
{
    if (! reading.hasPitch())
        return;
    // Time is counted in written samples, so the hold does not run out while the tap is idle.
    const auto heldFor = (double) (writtenCount - lastPitchedCount) / preparedRate;
    reading.state = heldFor < holdSeconds ? TunerReading::State::held : TunerReading::State::none;
}
} // namespace amp_dsp
