#pragma once

// The project's wave-digital-filter element layer, header-only, templated on the
// sample type and free of allocation.
#include "dsp/wdf/elements/Capacitor.h"
#include "dsp/wdf/elements/Diode.h"
#include "dsp/wdf/elements/DiodePair.h"
#include "dsp/wdf/elements/IdealVoltageSource.h"
#include "dsp/wdf/elements/ParallelAdaptor.h"
#include "dsp/wdf/elements/PolarityInverter.h"
#include "dsp/wdf/elements/ResistiveVoltageSource.h"
#include "dsp/wdf/elements/Resistor.h"
#include "dsp/wdf/elements/RootRtypeAdaptor.h"
#include "dsp/wdf/elements/SeriesAdaptor.h"
#include "dsp/wdf/elements/WdfBase.h"
