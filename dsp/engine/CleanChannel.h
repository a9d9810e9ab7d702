#pragma once

#include <cstddef>

#include "dsp/engine/SpringReverb.h"
#include "dsp/wdf/WdfPassiveToneStack.h"
#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/wdf/WdfRcHighPass.h"
#include "dsp/wdf/WdfTriodeStage.h"

namespace amp_dsp
{
/** What one sample frame's knobs and tremolo give every channel. */
struct CleanFrame
{
    double bass;
    double treble;
    double volumeGain;
    double brightWeight;
    double reverbMix;
    double tremoloLevel;
    double tremoloHeadroom;
};

/** One channel's circuit, in signal order, with the clean model's values. */
class CleanChannel
{
public:
    CleanChannel();

    void prepare (double sampleRate);
    void reset() noexcept;

    /** Runs numFrames samples of each channel in place, stage by stage over the chunk. The
        stages only feed forward, so this is exactly the arithmetic of running each sample
        through all stages in turn; but the channels' independent chains of dependent
        operations can overlap this way, which they cannot when the channels take turns
        sample by sample. */
    static void processChunk (CleanChannel* channels, size_t numChannels, double* const* samples,
                              const CleanFrame* frames, size_t numFrames) noexcept;

    float getSagDb() const noexcept { return powerStage.getSagReadingDb(); }

private:
    void setToneStackPositions (const CleanFrame& frame) noexcept;
    double runToneStack (double x, const CleanFrame& frame) noexcept;
    double secondStageInput (double x, const CleanFrame& frame) noexcept;
    // Each stage runs a stereo pair side by side in two lanes, other channels one by one.
    static void runFirstStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                               size_t numFrames) noexcept;
    static void runSecondStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                const CleanFrame* frames, size_t numFrames) noexcept;
    static void runReverbAndTremolo (CleanChannel* channels, size_t numChannels, double* const* samples,
                                     const CleanFrame* frames, size_t numFrames) noexcept;
    double runPowerStage (double x) noexcept;

    wdf::WdfTriodeStage preampA;
    wdf::WdfPassiveToneStack toneStack;
    wdf::WdfRcHighPass brightHighPass;
    wdf::WdfTriodeStage preampB;
    SpringReverb springReverb;
    wdf::WdfPowerStage powerStage;
    wdf::WdfRcHighPass outputHighPass;
};
} // namespace amp_dsp
