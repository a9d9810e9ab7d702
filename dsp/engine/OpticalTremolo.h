#pragma once

#include <cstddef>

namespace amp_dsp
{
/** A lamp-and-light-cell tremolo: an LFO drives a lamp whose brightness the cell follows,
    quickly as it brightens (10 ms) and slowly as it darkens (34 ms). One tremolo serves
    both channels, so they pulse in phase. */
class OpticalTremolo
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Advances one sample frame at the given speed (0..1) and returns the cell level g (0..1). */
    double advance (double speed) noexcept;

    /** advance over numFrames frames: speeds in, cell levels out. The lamp of each frame
        depends on its phase alone, so the frames' lamps are worked out side by side,
        between the two short recursions of the phase and the cell. */
    void advance (const double* speeds, double* cellLevels, size_t numFrames) noexcept;

    /** advance while the tremolo is switched off: the LFO keeps turning, so the pulse
        comes back in time, but the lamp is dark and the cell darkens. Saves the lamp law,
        the costliest part, while it cannot be heard. */
    void advanceDark (const double* speeds, double* cellLevels, size_t numFrames) noexcept;

    double getPhase() const noexcept { return tremPhase; }
    double getLevel() const noexcept { return optoLevel; }

private:
    /** The phase of each frame into phases. */
    void turnPhase (const double* speeds, double* phases, size_t numFrames) noexcept;

    /** The cell frame by frame towards the lamps' brightness, lampOf (levels[n]), each
        frame's level into levels[n]. The level is carried in a local, so the recursion
        does not go through memory. */
    template <typename LampOf>
    void followLamps (double* levels, size_t numFrames, LampOf&& lampOf) noexcept
    {
        auto level = optoLevel;
        for (size_t n = 0; n < numFrames; ++n)
        {
            const auto lamp = lampOf (levels[n]);
            const auto c = lamp > level ? optoAttackCoeff : optoReleaseCoeff;
            level = (1.0 - c) * lamp + c * level;
            levels[n] = level;
        }
        optoLevel = level;
    }

    double sampleRate = 48000.0;
    double tremPhase = 0.0;
    double optoLevel = 0.0;
    double optoAttackCoeff = 0.99;
    double optoReleaseCoeff = 0.999;
};
} // namespace amp_dsp
