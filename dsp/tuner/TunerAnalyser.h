#pragma once

#include "dsp/tuner/ChromaticNote.h"
#include "dsp/tuner/PitchDetector.h"
#include "dsp/tuner/TunerTap.h"

#include <vector>

namespace amp_dsp
{
/** What the tuner shows. */
struct TunerReading
{
    enum class State { none, live, held };

    State state = State::none;
    double frequencyHz = 0.0; // smoothed over the last readings of the same note
    ChromaticNote note;

    bool hasPitch() const noexcept { return state != State::none; }
};

/** Reads the tap's newest input and turns it into a steady reading: each update detects the
    pitch of the newest frame; on the same note the frequency is smoothed (a third of each
    new step, in cents), so that the needle holds still on a held note and follows a slow bend, and
    a jump of more than a third of a semitone starts afresh. A pitch that is lost (silence, a
    chord, noise) is held for a second, then the reading goes blank. Runs on the editor's timer
    (or any one thread, never the audio thread); updates without new input change nothing. */
class TunerAnalyser
{
public:
    explicit TunerAnalyser (const TunerTap& tapToRead);

    void update();

    const TunerReading& getReading() const noexcept { return reading; }

    void setReferenceHz (double referenceA4Hz);
    double getReferenceHz() const noexcept { return referenceHz; }

    /** The input is taken as silent under this RMS (-60 dBFS). */
    static constexpr double silenceRms = 0.001;
    static constexpr double holdSeconds = 1.0;
    static constexpr double freshStartCents = 35.0;
    /** The share of each new step (in cents) the reading takes on the same note. */
    static constexpr double followShare = 0.35;

private:
    void prepareFor (double sampleRate);
    void loseThePitch (std::uint64_t writtenCount);
    void takeEstimate (double frequencyHz);

    const TunerTap& tap;
    PitchDetector detector;
    std::vector<float> frame;
    double preparedRate = 0.0;
    double referenceHz = tuner_reference::defaultHz;
    std::uint64_t lastWrittenCount = 0;
    std::uint64_t lastPitchedCount = 0;
    TunerReading reading;
};
} // namespace amp_dsp
