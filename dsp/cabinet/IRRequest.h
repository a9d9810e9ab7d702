#pragma once

#include "dsp/cabinet/EmbeddedIR.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace amp_dsp
{
/** One pending load of an IR slot: a stock cabinet or a user file. A file request made by a
    restore may also carry the copy saved with the state and a stock cabinet, tried in that
    order when the file does not load. */
struct IRRequest
{
    bool pending = false;
    bool isFile = false;
    int stockIndex = 0;
    juce::String path;

    std::shared_ptr<const EmbeddedIR> embedded {}; // tried when the file does not load
    int fallbackStockIndex = -1;                // tried when neither loads; -1: none, the request is dropped
    juce::String savedSha256 {};                // the saved copy's hash, to tell a changed file
    bool onlyIfContentChanged = false;          // the slot plays this source already: no hand-over of the same audio
    bool keepsNote = false;                     // a rebuild of the current source after a rate change
};
} // namespace amp_dsp
