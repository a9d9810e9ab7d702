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

double CleanChannel::processSample (double x, const CleanFrame& frame) noexcept
{
    toneStack.setPositions (std::clamp (frame.bass, 0.0, 1.0), 0.5, std::clamp (frame.treble, 0.0, 1.0));

    const auto firstStage = finiteOrZero (preampA.processSample (x, 1.0));
    if (toneStack.needsScatteringUpdate())
        toneStack.updateScattering();

    const auto toned = finiteOrZero (toneStack.processSample (firstStage));
    const auto bright = brightHighPass.processSample (toned);
    const auto secondStage = preampB.processSample (toned * frame.volumeGain + bright * frame.brightWeight,
                                                    frame.tremoloHeadroom);

    const auto wet = frame.reverbMix > clean_laws::reverbFreezeMix ? springReverb.processSample (secondStage) : 0.0;
    const auto powerInput = finiteOrZero ((wet * frame.reverbMix + secondStage) * frame.tremoloLevel);

    return outputHighPass.processSample (powerStage.processSample (powerInput));
}
} // namespace amp_dsp
