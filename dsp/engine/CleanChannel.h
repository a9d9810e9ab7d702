#pragma once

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

    double processSample (double x, const CleanFrame& frame) noexcept;

    float getSagDb() const noexcept { return powerStage.getSagReadingDb(); }

private:
    wdf::WdfTriodeStage preampA;
    wdf::WdfPassiveToneStack toneStack;
    wdf::WdfRcHighPass brightHighPass;
    wdf::WdfTriodeStage preampB;
    SpringReverb springReverb;
    wdf::WdfPowerStage powerStage;
    wdf::WdfRcHighPass outputHighPass;
};
} // namespace amp_dsp
