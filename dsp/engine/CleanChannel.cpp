#include "dsp/engine/CleanChannel.h"

#include <algorithm>
#include <cmath>

#include "dsp/engine/CleanAmpLaws.h"
#include "dsp/engine/CleanCircuitValues.h"

namespace amp_dsp
{
namespace
{
double finiteOrZero (double x) noexcept { return std::isfinite (x) ? x : 0.0; }
} // namespace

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
    brightHighPass.setCutoff (std::min (2200.0, 0.45 * sampleRate), 100000.0);
    preampB.prepare (sampleRate);
    springReverb.prepare (sampleRate);
    powerStage.prepare (sampleRate);
    outputHighPass.prepare (sampleRate);
    outputHighPass.setCutoff (std::min (12.0, 0.45 * sampleRate), 100000.0);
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

double CleanChannel::runPreampA (double x) noexcept
{
    return finiteOrZero (preampA.processSample (x, 1.0));
}

double CleanChannel::runToneStack (double x, const CleanFrame& frame) noexcept
{
    toneStack.setPositions (std::clamp (frame.bass, 0.0, 1.0), 0.5, std::clamp (frame.treble, 0.0, 1.0));
    if (toneStack.needsScatteringUpdate())
        toneStack.updateScattering();
    return finiteOrZero (toneStack.processSample (x));
}

double CleanChannel::runSecondStage (double x, const CleanFrame& frame) noexcept
{
    const auto bright = brightHighPass.processSample (x);
    return preampB.processSample (x * frame.volumeGain + bright * frame.brightWeight, frame.tremoloHeadroom);
}

double CleanChannel::runReverbAndTremolo (double x, const CleanFrame& frame) noexcept
{
    const auto wet = frame.reverbMix > clean_laws::reverbFreezeMix ? springReverb.processSample (x) : 0.0;
    return finiteOrZero ((wet * frame.reverbMix + x) * frame.tremoloLevel);
}

double CleanChannel::runPowerStage (double x) noexcept
{
    return outputHighPass.processSample (powerStage.processSample (x));
}

void CleanChannel::processChunk (CleanChannel* channels, size_t numChannels, double* const* samples,
                                 const CleanFrame* frames, size_t numFrames) noexcept
{
    const auto eachSample = [&] (auto&& stage)
    {
        for (size_t n = 0; n < numFrames; ++n)
            for (size_t ch = 0; ch < numChannels; ++ch)
                samples[ch][n] = stage (channels[ch], samples[ch][n], frames[n]);
    };

    // The tone stack takes its pot positions after the first stage; that stage does not read them.
    eachSample ([] (CleanChannel& c, double x, const CleanFrame&) { return c.runPreampA (x); });
    eachSample ([] (CleanChannel& c, double x, const CleanFrame& f) { return c.runToneStack (x, f); });
    eachSample ([] (CleanChannel& c, double x, const CleanFrame& f) { return c.runSecondStage (x, f); });
    eachSample ([] (CleanChannel& c, double x, const CleanFrame& f) { return c.runReverbAndTremolo (x, f); });
    eachSample ([] (CleanChannel& c, double x, const CleanFrame&) { return c.runPowerStage (x); });
}
} // namespace amp_dsp
