#pragma once

#include "RenderOptions.h"

namespace velmora_render
{
/** Runs one render as the command line describes it: checks every input first, loads the
    plug-in, sets its state, renders, and writes all outputs or none. Throws RenderError. */
void runRenderJob (const RenderOptions& options, const juce::File& defaultBundle);
} // namespace velmora_render
