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

    /** Hands out the frames of the next numFrames samples, in order. */
    struct FrameSource
    {
        virtual void nextFrames (CleanFrame* frames, size_t numFrames) noexcept = 0;

    protected:
        ~FrameSource() = default;
    };

    static constexpr size_t chunkLength = 32;

    /** Runs one or two channels over a block in place, in chunks of frames, stage by stage
        over each chunk, a stereo pair's channels side by side in two lanes. The stages only
        feed forward, so this is exactly the arithmetic of running each sample through all
        stages in turn; but independent chains of dependent operations overlap this way.
        Two chunks are in flight: while the first triode stage's grid recursion takes chunk
        k, the second's takes chunk k - 1 in the same loop (beside it in two lanes, for one
        channel), and the stages after it finish chunk k - 1. */
    static void process (CleanChannel* channels, size_t numChannels, float* const* samples, size_t numFrames,
                         FrameSource& frameSource) noexcept;

    float getSagDb() const noexcept { return powerStage.getSagReadingDb(); }

private:
    void setToneStackPositions (const CleanFrame& frame) noexcept;
    double secondStageInput (double x, const CleanFrame& frame) noexcept;

    // The steps of process, for one channel or a stereo pair side by side.
    /** The first triode stage's grid over one chunk, the second's over another. */
    static void runGrids (CleanChannel* channels, size_t numChannels, double* const* first, size_t firstLength,
                          double* const* second, size_t secondLength) noexcept;
    /** After the first stage's grid: its plates, the tone stack, volume and bright. */
    static void finishFirstStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                  const CleanFrame* frames, size_t numFrames) noexcept;
    /** After the second stage's grid: its plates and everything after them. */
    static void finishSecondStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                   const CleanFrame* frames, size_t numFrames) noexcept;
    static void runReverbAndTremolo (CleanChannel* channels, size_t numChannels, double* const* samples,
                                     const CleanFrame* frames, size_t numFrames) noexcept;

    wdf::WdfTriodeStage preampA;
    wdf::WdfPassiveToneStack toneStack;
    wdf::WdfRcHighPass brightHighPass;
    wdf::WdfTriodeStage preampB;
    SpringReverb springReverb;
    wdf::WdfPowerStage powerStage;
    wdf::WdfRcHighPass outputHighPass;
};
} // namespace amp_dsp
