#pragma once

#include "dsp/wdf/WdfPassiveToneStack.h"
#include "dsp/wdf/WdfPowerStage.h"
#include "dsp/wdf/WdfTriodeStage.h"

namespace amp_dsp
{
// One channel of the combo, in signal order (CleanChannel runs it; maps of each circuit at
// the top of its own header):
//
//   in → preampA (triode) → toneStack → volume + bright high-pass → preampB (triode; the
//   tremolo lowers its headroom) → spring tank, mixed in → tremolo level → powerStage (feedback,
//   diode-pair clipper, sag) → output high-pass → out

/** The clean combo's component values, as the engine applies them to both channels. */
namespace clean_circuit
{
inline wdf::WdfTriodeStage::Params preampA()
{
    wdf::WdfTriodeStage::Params p;
    p.sourceResistance = 68000.0;
    p.couplingCapacitance = 47.0e-9;
    p.gridResistance = 1.0e6;
    p.gridCapacitance = 110.0e-12;
    p.outputHighPassHz = 16.0;
    p.inputGain = 2.6;
    p.positiveSwing = 1.35;
    p.negativeSwing = 1.6;
    p.bias = 0.1;
    p.drive = 0.95;
    p.shelfHighPassHz = 110.0;
    p.shelfMix = 0.22;
    return p;
}

inline wdf::WdfTriodeStage::Params preampB()
{
    wdf::WdfTriodeStage::Params p;
    p.sourceResistance = 100000.0;
    p.couplingCapacitance = 22.0e-9;
    p.gridResistance = 470000.0;
    p.gridCapacitance = 130.0e-12;
    p.outputHighPassHz = 18.0;
    p.inputGain = 1.65;
    p.positiveSwing = 1.25;
    p.negativeSwing = 1.5;
    p.bias = 0.12;
    p.drive = 1.0;
    p.shelfHighPassHz = 120.0;
    p.shelfMix = 0.18;
    return p;
}

inline wdf::WdfPassiveToneStack::Params toneStack()
{
    return {};
}

inline wdf::WdfPowerStage::Params powerStage()
{
    wdf::WdfPowerStage::Params p;
    p.drive = 1.15;
    p.headroom = 1.25;
    p.expansion = 0.035;
    p.feedback = 0.6;
    p.sagDepth = 0.32;
    p.sagAttackMs = 12.0;
    p.sagReleaseMs = 125.0;
    p.outputLowPassHz = 9800.0;
    p.outputHighPassHz = 45.0;
    p.presenceHz = 2600.0;
    p.outputLevel = 0.95;
    return p;
}

constexpr double powerStagePresence = 0.25;

/** The bright path around the volume control and the output's DC blocker: their corners,
    each with a 100 kOhm resistor (both held below 0.45 times the rate). */
constexpr double brightHighPassHz = 2200.0;
constexpr double outputHighPassHz = 12.0;
constexpr double highPassResistanceOhm = 100000.0;
} // namespace clean_circuit
} // namespace amp_dsp
