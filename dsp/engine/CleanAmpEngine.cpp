/*
 * Drives two clean channels from one shared set of knob ramps and one tremolo. setParameter only
 * moves a ramp's target; process hands the block to CleanChannel::process, which calls back
 * through a frame source for each chunk's control values, and nextFrames works these out from the
 * ramps, the tremolo and the gain laws. prepare has to come before process, since it sets the ramp
 * lengths and passes the sample rate on.
 */
#include "dsp/engine/CleanAmpEngine.h"
#include "dsp/UsableSampleRate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/engine/CleanAmpLaws.h"

namespace amp_dsp
{
namespace
{
// Within single-precision epsilon: JUCE's own test of a new target differs between versions.
bool sameTarget (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    // Neighbouring floats count as equal: the next float above 0.5 is about 6e-8 away, just within
    // 1.19e-7 * 0.5. The second test covers values so close to 0 that the relative bound all but
    // vanishes.
    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b))
           || difference < std::numeric_limits<float>::min();
}

// In the order of the Knob enum, volume first; 0.015 s is about 720 frames at 48 kHz.
constexpr std::array<double, CleanAmpEngine::numKnobs> rampSeconds { 0.015, 0.02, 0.02, 0.02, 0.025, 0.02 };
} // namespace

CleanAmpEngine::CleanAmpEngine()
{
    for (auto& smoother : knobSmoothers)
        smoother.reset (0);
}

void CleanAmpEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = usableSampleRate (spec.sampleRate);

    for (auto& channel : channels)
        channel.prepare (sampleRate);

    tremolo.prepare (sampleRate);

    for (size_t i = 0; i < numKnobs; ++i)
    {
        // The length is set before the value, so each knob starts at rest on its target, including
        // one set before prepare.
        knobSmoothers[i].reset ((int) (rampSeconds[i] * sampleRate));
        knobSmoothers[i].setCurrentAndTargetValue (knobTargets[i]);
    }

    reset();
}

// The knob ramps are left alone, so a knob on its way keeps moving through a reset.
void CleanAmpEngine::reset()
{
    for (auto& channel : channels)
        channel.reset();
    tremolo.reset();
}

void CleanAmpEngine::setParameter (unsigned int index, float value)
{
    if (index >= numKnobs)
        return;

    const auto limited = juce::jlimit (0.0f, 1.0f, value);
    knobTargets[index] = limited;

    auto& smoother = knobSmoothers[index];
    if (! sameTarget (limited, smoother.getTargetValue()))
        smoother.setTargetValue (limited);
}

void CleanAmpEngine::nextFrames (CleanFrame* frames, size_t numFrames) noexcept
{
    // Holds one chunk, so numFrames must not exceed chunkLength.
    std::array<std::array<double, chunkLength>, numKnobs> knobs;
    for (size_t k = 0; k < numKnobs; ++k)
    {
        auto& smoother = knobSmoothers[k];
        // A knob at rest gives its target in every frame, as getNextValue would.
        if (! smoother.isSmoothing())
            std::fill_n (knobs[k].begin(), numFrames, (double) smoother.getTargetValue());
        else
            for (size_t n = 0; n < numFrames; ++n)
                knobs[k][n] = (double) smoother.getNextValue();
    }

    std::array<double, chunkLength> cellLevels;
    // At intensity 0 the tremolo is switched off.
    const auto& depths = knobs[tremIntensity];
    if (std::all_of (depths.begin(), depths.begin() + (std::ptrdiff_t) numFrames, [] (double d) { return d == 0.0; }))
        tremolo.advanceDark (knobs[tremSpeed].data(), cellLevels.data(), numFrames);
    else
        tremolo.advance (knobs[tremSpeed].data(), cellLevels.data(), numFrames);

    for (size_t n = 0; n < numFrames; ++n)
    {
        const auto vol = knobs[volume][n];
        // lawVolume starts at -1, outside the knob's range, so the first frame always works out
        // the gain. Both values last from block to block.
        if (vol != lawVolume)
        {
            lawVolume = vol;
            lawVolumeGain = clean_laws::volumeGain (vol);
        }

        const auto depth = knobs[tremIntensity][n];
        // Filled by position in CleanFrame's field order, which is not the Knob order. At depth 1
        // and cell level 1 the tremolo level is 0.18 and the headroom 0.86.
        frames[n] = { knobs[bass][n],
                      knobs[treble][n],
                      lawVolumeGain,
                      clean_laws::brightWeight (vol),
                      clean_laws::reverbMix (knobs[reverb][n]),
                      clean_laws::tremoloLevel (depth, cellLevels[n]),
                      clean_laws::tremoloHeadroom (depth, cellLevels[n]) };
    }
}

void CleanAmpEngine::process (const juce::dsp::AudioBlock<float>& block)
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = std::min<size_t> (block.getNumChannels(), channels.size());
    // An empty block moves neither the ramps nor the tremolo.
    if (numSamples == 0 || numChannels == 0)
        return;

    struct EngineFrames final : CleanChannel::FrameSource
    {
        explicit EngineFrames (CleanAmpEngine& e) : engine (e) {}
        void nextFrames (CleanFrame* frames, size_t numFrames) noexcept override { engine.nextFrames (frames, numFrames); }
        CleanAmpEngine& engine;
    } frameSource (*this);

    std::array<float*, 2> data {};
    for (size_t ch = 0; ch < numChannels; ++ch)
        data[ch] = block.getChannelPointer (ch);
    CleanChannel::process (channels.data(), numChannels, data.data(), numSamples, frameSource);
}

float CleanAmpEngine::getSagDb() const
{
    return channels[0].getSagDb();
}

const char* CleanAmpEngine::getEngineName() const
{
    return "chowdsp_wdf (Velmora Clean)";
}
} // namespace amp_dsp
