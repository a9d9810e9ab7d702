/*
 * Carries a block of samples through the clean circuit of one or two channels, in place and in
 * chunks of up to 32 frames. run copies each chunk into a double-precision buffer, and three
 * sections then work on three successive chunks in the same step, each pass overwriting the buffer
 * for the next one. Within a step the recursive parts go first (runRecursions), then the plate
 * curves (runPlates), then the filters and the reverb mix, and this order must hold because each
 * reads what the one before it left. Filter, reverb and power stage state lives in the channels
 * and carries over between blocks until reset.
 */
#include "dsp/engine/CleanChannel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "dsp/engine/ChunkSkew.h"
#include "dsp/engine/CleanAmpLaws.h"
#include "dsp/engine/CleanCircuitValues.h"
#include "dsp/engine/StageLanes.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp
{
using math::finiteOrZero;
using math::fromEachLane;

/** The lengths of the chunks given (0 for none). */
template <typename... Chunk>
std::array<size_t, sizeof...(Chunk)> lengthsOf (const Chunk*... chunks) noexcept
{
    // A missing chunk gets length 0, so the loops that take these lengths never reach through its
    // null pointer.
    return { (chunks != nullptr ? chunks->length : size_t { 0 })... };
}

/** One chunk of frames of the channels run, on its way through the circuit's sections. */
template <size_t numLanes>
struct CleanChannel::Chunk
{
    size_t first = 0, length = 0; // the block's frames it holds
    // Not cleared between chunks: only the first `length` entries of samples and frames belong to
    // the current chunk, and the rest may be left from an earlier one.
    std::array<std::array<double, chunkLength>, numLanes> samples;
    std::array<CleanFrame, chunkLength> frames;

    std::array<double*, numLanes> lanes() noexcept
    {
        std::array<double*, numLanes> pointers {};
        for (size_t i = 0; i < numLanes; ++i)
            pointers[i] = samples[i].data();
        return pointers;
    }

    /** The chunk's sample n of every lane as one sample, and back. */
    math::SampleOf<numLanes> at (size_t n) const noexcept
    {
        return fromEachLane<numLanes> ([this, n] (size_t i) { return samples[i][n]; });
    }
    void set (size_t n, math::SampleOf<numLanes> x) noexcept
    {
        for (size_t i = 0; i < numLanes; ++i)
            samples[i][n] = math::lane (x, i);
    }
};

CleanChannel::CleanChannel()
{
    preampA.setParams (clean_circuit::preampA());
    preampB.setParams (clean_circuit::preampB());
    toneStack.setParams (clean_circuit::toneStack());
    powerStage.setParams (clean_circuit::powerStage());
    powerStage.setPresence (clean_circuit::powerStagePresence);
}

void CleanChannel::prepare (double sampleRate)
{
    preampA.prepare (sampleRate);
    toneStack.prepare (sampleRate);
    brightHighPass.prepare (sampleRate);
    // The cap only matters at very low rates: at 48 kHz it is 21600 Hz and the corner stays at
    // 2200 Hz, while at 4 kHz it would bring the corner down to 1800 Hz.
    brightHighPass.setCutoff (std::min (clean_circuit::brightHighPassHz, 0.45 * sampleRate),
                              clean_circuit::highPassResistanceOhm);
    preampB.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    powerStage.prepare (sampleRate);
    outputHighPass.prepare (sampleRate);
    outputHighPass.setCutoff (std::min (clean_circuit::outputHighPassHz, 0.45 * sampleRate),
                              clean_circuit::highPassResistanceOhm);
}

void CleanChannel::reset() noexcept
{
    preampA.reset();
    toneStack.reset();
    brightHighPass.reset();
    preampB.reset();
    springReverb.reset();
    powerStage.reset();
    outputHighPass.reset();
}

void CleanChannel::process (CleanChannel* channels, size_t numChannels, float* const* samples, size_t numFrames,
                            FrameSource& frameSource) noexcept
{
    // Channels past the second are left untouched, and with none nothing runs, so the frame source
    // is not asked for frames either.
    if (numChannels >= 2)
        run<2> ({ &channels[0], &channels[1] }, { samples[0], samples[1] }, numFrames, frameSource);
    else if (numChannels == 1)
        run<1> ({ &channels[0] }, { samples[0] }, numFrames, frameSource);
}

template <size_t numLanes>
void CleanChannel::run (const Lanes<numLanes>& channels, const std::array<float*, numLanes>& io, size_t numFrames,
                        FrameSource& frameSource) noexcept
{
    using HighPass = wdf::WdfRcHighPass::Wave;
    using ToneStack = wdf::WdfPassiveToneStack::Network;
    using ToneStackPots = wdf::WdfPassiveToneStack::Positions;

    // The circuit as it runs, in three sections, each a recursion with feed-forward parts
    // after it; section k works on the chunk k behind the newest, so that the three
    // recursions share one loop (runRecursions):
    //   1. in -> preampA (grid, then plate) -> toneStack -> volume and bright path
    //   2. preampB (grid, then plate at the tremolo's headroom) -> spring tank, mixed in
    //      -> tremolo level
    //   3. powerStage (its feedback loop) -> outputHighPass -> out
    const auto enter = [&] (Chunk<numLanes>& chunk)
    {
        // Asked once per chunk, in order and whatever the number of lanes, so a stereo pair shares
        // the same control values and the ramps advance once per frame.
        frameSource.nextFrames (chunk.frames.data(), chunk.length);
        for (size_t i = 0; i < numLanes; ++i)
            for (size_t n = 0; n < chunk.length; ++n)
                chunk.samples[i][n] = (double) io[i][chunk.first + n];
    };

    // Reading and writing the same io is possible because the output trails the input by two
    // chunks. A block of 100 frames makes chunks of 32, 32, 32 and 4 and takes 6 steps: step 2
    // reads frames 64 to 95 and then writes 0 to 31, and steps 4 and 5 take in nothing new and
    // only empty the later sections.
    runInSkewedChunks<Chunk<numLanes>, 3> (numFrames, chunkLength, enter, [&] (const std::array<Chunk<numLanes>*, 3>& chunks)
    {
        runRecursions (channels, chunks[0], chunks[1], chunks[2]);
        // Reads the grid results that runRecursions has just left in the same buffers, so the two
        // calls cannot change places.
        runPlates (channels, chunks[0], chunks[1]);

        if (auto* chunk = chunks[0])
        {
            // The tone stack at the frame's pots, then, in a loop of its own (in one loop with the
            // tone stack it ran about 3 % slower), the second stage's input: the volume and the
            // bright path.
            auto toneStacks = lanesOf<ToneStack> (each (channels, &CleanChannel::toneStack));
            for (size_t n = 0; n < chunk->length; ++n)
            {
                const auto& frame = chunk->frames[n];
                // The pots are clamped in case a ramp rounds slightly past either end. The
                // position between bass and treble has no knob and stays at 0.5.
                chunk->set (n, toneStacks (finiteOrZero (chunk->at (n)),
                                           ToneStackPots { std::clamp (frame.bass, 0.0, 1.0), 0.5,
                                                           std::clamp (frame.treble, 0.0, 1.0) }));
            }
            auto bright = lanesOf<HighPass> (each (channels, &CleanChannel::brightHighPass));
            for (size_t n = 0; n < chunk->length; ++n)
            {
                const auto& frame = chunk->frames[n];
                const auto x = finiteOrZero (chunk->at (n));
                // The high-pass runs on every frame, even where its weight is 0, so its state
                // follows the signal and the path comes back without a jump. At volume 0 the gains
                // are 0.1 and 0.3, at volume 1 they are 4.9 and 0.
                chunk->set (n, x * frame.volumeGain + bright (x) * frame.brightWeight);
            }
        }

        if (auto* chunk = chunks[1])
            mixSpringTankAndTremolo (channels, *chunk);

        if (auto* chunk = chunks[2])
        {
            auto output = lanesOf<HighPass> (each (channels, &CleanChannel::outputHighPass));
            for (size_t n = 0; n < chunk->length; ++n)
            {
                // runRecursions has already put this chunk through the power stage, so only the
                // output filter is left before the samples return to float.
                const auto y = output (chunk->at (n));
                for (size_t i = 0; i < numLanes; ++i)
                    io[i][chunk->first + n] = (float) math::lane (y, i);
            }
        }
    });
}

template <size_t numLanes>
void CleanChannel::runRecursions (const Lanes<numLanes>& channels, Chunk<numLanes>* first, Chunk<numLanes>* second,
                                  Chunk<numLanes>* third) noexcept
{
    using Grid = wdf::WdfTriodeStage::Grid;
    using PowerLoop = wdf::WdfPowerStage::Loop;
    // The lengths can differ within a step: with 100 frames, step 3 has 4 frames in the first
    // section and 32 in the other two.
    const auto lengths = lengthsOf (first, second, third);

    if constexpr (numLanes == 2)
    {
        // Each stage of the two channels side by side in two lanes.
        auto firstGrids = lanesOf<Grid> (each (channels, &CleanChannel::preampA));
        auto secondGrids = lanesOf<Grid> (each (channels, &CleanChannel::preampB));
        const auto firstRun = [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA
        { throughLanes (firstGrids, first->samples[0][n], first->samples[1][n]); };
        const auto secondRun = [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA
        { throughLanes (secondGrids, second->samples[0][n], second->samples[1][n]); };
        auto& left = channels[0]->powerStage;
        auto& right = channels[1]->powerStage;
        // The choice is made anew for each chunk, from the two power stages as they are then.
        if (PowerLoop::canShareLanes (left, right))
        {
            StageLanes<PowerLoop, math::Lanes2> powerStages (left, right);
            runInterleaved (lengths, firstRun, secondRun, [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA
                            { throughLanes (powerStages, third->samples[0][n], third->samples[1][n]); });
        }
        else
        {
            StageLanes<PowerLoop, double> leftLoop (left), rightLoop (right);
            runInterleaved (
                { lengths[0], lengths[1], lengths[2], lengths[2] }, firstRun, secondRun,
                [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA { third->samples[0][n] = leftLoop (third->samples[0][n]); },
                [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA { third->samples[1][n] = rightLoop (third->samples[1][n]); });
        }
    }
    else
    {
        // One channel: its two grids side by side in two lanes as far as both chunks go,
        // then each alone.
        auto& channel = *channels[0];
        // At step 3 of a 100-frame block this is min (4, 32) = 4, and preampB goes on alone over
        // frames 4 to 31. At step 0 the second chunk is missing, so it is 0 and preampA does all
        // its frames alone.
        const auto together = std::min (lengths[0], lengths[1]);
        {
            // These lanes go out of scope before the loop below builds single ones on the same
            // stages, so no stage is held by two at once.
            StageLanes<Grid, math::Lanes2> grids (channel.preampA, channel.preampB);
            StageLanes<PowerLoop, double> powerLoop (channel.powerStage);
            runInterleaved (
                { together, lengths[2] },
                [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA
                { throughLanes (grids, first->samples[0][n], second->samples[0][n]); },
                [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA { third->samples[0][n] = powerLoop (third->samples[0][n]); });
        }
        // At most one of the two has frames left, since `together` is the shorter length. A null
        // chunk has length 0 and is not touched.
        for (auto [stage, chunk, length] : { std::tuple { &channel.preampA, first, lengths[0] },
                                             std::tuple { &channel.preampB, second, lengths[1] } })
        {
            StageLanes<Grid, double> grid (*stage);
            for (size_t n = together; n < length; ++n)
                chunk->samples[0][n] = grid (chunk->samples[0][n]);
        }
    }
}

template <size_t numLanes>
void CleanChannel::runPlates (const Lanes<numLanes>& channels, Chunk<numLanes>* first, Chunk<numLanes>* second) noexcept
{
    using Plate = wdf::WdfTriodeStage::Plate;
    const auto lengths = lengthsOf (first, second);
    constexpr double fullHeadroom = 1.0; // the first stage is not under the tremolo
    // Reads through second, which may be null, so it may only be called for n below lengths[1].
    const auto tremoloHeadroom = [second] (size_t n) { return second->frames[n].tremoloHeadroom; };

    if constexpr (numLanes == 2)
    {
        // Each stage of the two channels side by side in two lanes.
        auto firstPlates = lanesOf<Plate> (each (channels, &CleanChannel::preampA));
        auto secondPlates = lanesOf<Plate> (each (channels, &CleanChannel::preampB));
        runInterleaved (
            lengths,
            [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA
            { throughLanes (firstPlates, first->samples[0][n], first->samples[1][n], math::lanes2 (fullHeadroom)); },
            [&] (size_t n) VELMORA_FORCE_INLINE_LAMBDA {
                // Both lanes get the same headroom, as one tremolo serves both channels.
                throughLanes (secondPlates, second->samples[0][n], second->samples[1][n],
                              math::lanes2 (tremoloHeadroom (n)));
            });
    }
    else
    {
        // One channel: its two stages side by side in two lanes as far as both chunks go,
        // then each alone.
        auto& channel = *channels[0];
        const auto together = std::min (lengths[0], lengths[1]);
        {
            StageLanes<Plate, math::Lanes2> plates (channel.preampA, channel.preampB);
            // The lanes hold different stages here, so their headrooms differ: 1 for preampA and
            // the frame's tremolo value for preampB.
            for (size_t n = 0; n < together; ++n)
                throughLanes (plates, first->samples[0][n], second->samples[0][n],
                              math::lanes2 (fullHeadroom, tremoloHeadroom (n)));
        }
        {
            StageLanes<Plate, double> plate (channel.preampA);
            for (size_t n = together; n < lengths[0]; ++n)
                first->samples[0][n] = plate (first->samples[0][n], fullHeadroom);
        }
        {
            StageLanes<Plate, double> plate (channel.preampB);
            for (size_t n = together; n < lengths[1]; ++n)
                second->samples[0][n] = plate (second->samples[0][n], tremoloHeadroom (n));
        }
    }
}

template <size_t numLanes>
void CleanChannel::mixSpringTankAndTremolo (const Lanes<numLanes>& channels, Chunk<numLanes>& chunk) noexcept
{
    // With the mix at 0.85 * reverb^2, the tank starts to run at a reverb knob of about 0.0034.
    const auto tankRuns = [] (const CleanFrame& frame) { return frame.reverbMix > clean_laws::reverbFreezeMix; };
    const auto tanks = each (channels, &CleanChannel::springReverb);
    // Starts out unset; the loop below gives every frame of the chunk a value, either 0 or a
    // sample for the tank.
    std::array<std::array<double, chunkLength>, numLanes> wet;
    for (size_t n = 0; n < chunk.length;)
    {
        // The tank is not called for this frame, so its state waits unchanged, and what was still
        // ringing in it goes on when the mix rises again.
        if (! tankRuns (chunk.frames[n]))
        {
            for (auto& lane : wet)
                lane[n] = 0.0;
            ++n;
            continue;
        }
        // Frames are decided one by one but run in the longest stretches possible. If frames 0 to
        // 9 are below the threshold and 10 to 31 above it, the tank gets one call of 22 frames
        // starting at offset 10.
        auto end = n;
        while (end < chunk.length && tankRuns (chunk.frames[end]))
            ++end;

        std::array<double*, numLanes> sends;
        for (size_t i = 0; i < numLanes; ++i)
        {
            // The tank works in place on this copy, which leaves the dry signal in chunk.samples
            // for the mix below.
            std::copy (chunk.samples[i].begin() + (long) n, chunk.samples[i].begin() + (long) end, wet[i].begin() + (long) n);
            sends[i] = wet[i].data() + n;
        }
        SpringReverb::run (tanks, sends, end - n);
        n = end;
    }

    for (size_t i = 0; i < numLanes; ++i)
        for (size_t n = 0; n < chunk.length; ++n)
        {
            const auto& frame = chunk.frames[n];
            auto& x = chunk.samples[i][n];
            // The tremolo scales the sum, so the reverb return pulses along with the dry signal.
            // With dry 0.5, wet 0.2, mix 0.85 and level 0.18, the result is (0.17 + 0.5) * 0.18 =
            // 0.1206. The power stage takes it up in the next step.
            x = finiteOrZero ((wet[i][n] * frame.reverbMix + x) * frame.tremoloLevel);
        }
}
} // namespace amp_dsp
