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
        Three chunks are in flight, so that the three long recursions share one loop: while
        the first triode stage's grid takes chunk k, the second's takes chunk k - 1 (beside
        it in two lanes, for one channel) and the power stage's feedback loop chunk k - 2. */
    static void process (CleanChannel* channels, size_t numChannels, float* const* samples, size_t numFrames,
                         FrameSource& frameSource) noexcept;

    float getSagDb() const noexcept { return powerStage.getSagReadingDb(); }

private:
    // The steps of process, for one channel or a stereo pair side by side.
    /** The three long recursions in one loop, each over its own chunk: the first triode
        stage's grid, the second's, and the power stage's feedback loop. */
    static void runRecursions (CleanChannel* channels, size_t numChannels, double* const* first, size_t firstLength,
                               double* const* second, size_t secondLength, double* const* power,
                               size_t powerLength) noexcept;
    /** After the first stage's grid: its plates, the tone stack, volume and bright. */
    static void finishFirstStage (CleanChannel* channels, size_t numChannels, double* const* samples,
                                  const CleanFrame* frames, size_t numFrames) noexcept;
    /** After the second stage's grid: its plates, the spring tank and the tremolo. */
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
