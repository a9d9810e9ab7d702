#pragma once

#include <array>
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

    /** Runs one or two channels over a block in place, in chunks of frames, section by
        section (see run), a stereo pair's channels side by side in two lanes. Each sample
        gives exactly what running it through all stages in turn would. */
    static void process (CleanChannel* channels, size_t numChannels, float* const* samples, size_t numFrames,
                         FrameSource& frameSource) noexcept;

    float getSagDb() const noexcept { return powerStage.getSagReadingDb(); }

private:
    template <size_t numLanes>
    struct Chunk;

    template <size_t numLanes>
    using Lanes = std::array<CleanChannel*, numLanes>;

    /** process for one channel, or for a stereo pair in two lanes. */
    template <size_t numLanes>
    static void run (const Lanes<numLanes>& channels, const std::array<float*, numLanes>& io, size_t numFrames,
                     FrameSource& frameSource) noexcept;

    /** The three recursions of the circuit in one loop, each over its own section's chunk:
        the two triodes' grid networks and the power stage's feedback loop. */
    template <size_t numLanes>
    static void runRecursions (const Lanes<numLanes>& channels, Chunk<numLanes>* first, Chunk<numLanes>* second,
                               Chunk<numLanes>* third) noexcept;

    /** The two triodes' plate curves, each over its grid network's chunk: the first stage's
        at full headroom, the second's at the tremolo's. */
    template <size_t numLanes>
    static void runPlates (const Lanes<numLanes>& channels, Chunk<numLanes>* first, Chunk<numLanes>* second) noexcept;

    /** The spring tank on the frames above the freeze level (standing still on the rest),
        its return mixed into the dry signal, and the tremolo's level. */
    template <size_t numLanes>
    static void mixSpringTankAndTremolo (const Lanes<numLanes>& channels, Chunk<numLanes>& chunk) noexcept;

    /** The same stage of every channel run. */
    template <typename Stage, size_t numLanes>
    static std::array<Stage*, numLanes> each (const Lanes<numLanes>& channels, Stage CleanChannel::*stage) noexcept
    {
        std::array<Stage*, numLanes> stages {};
        for (size_t i = 0; i < numLanes; ++i)
            stages[i] = &(channels[i]->*stage);
        return stages;
    }

    wdf::WdfTriodeStage preampA;
    wdf::WdfPassiveToneStack toneStack;
    wdf::WdfRcHighPass brightHighPass;
    wdf::WdfTriodeStage preampB;
    SpringReverb springReverb;
    wdf::WdfPowerStage powerStage;
    wdf::WdfRcHighPass outputHighPass;
};
} // namespace amp_dsp
