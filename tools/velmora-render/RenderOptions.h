#pragma once

#include "WavOutput.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace velmora_render
{
enum class ChannelLayout { matchInput, mono, stereo, monoToStereo };

/** Everything the command line asks for. Files left empty are not wanted. */
struct RenderOptions
{
    bool listPresets = false;
    juce::String presetName; // --preset: start from this factory or user preset
    bool useDemoInput = false;
    juce::File input, output;
    std::vector<std::pair<juce::String, juce::String>> settings; // --set ID=VALUE, in order given
    juce::File irA, irB;
    juce::File stateToLoad, stateToSave;
    juce::File picture;
    juce::File inputCopy;   // --save-input: the input as rendered (useful with --demo)
    juce::File pluginBundle; // empty: the VST3 this build produced
    int blockSize = 512;
    ChannelLayout layout = ChannelLayout::matchInput;
    WavFormat format = WavFormat::float32; // of every WAV written
    bool quiet = false;
};

/** The options to render with, or the status to exit with now: help or version printed (0),
    an error in the command line reported on stderr (2). */
struct ParsedCommandLine
{
    std::optional<int> exitNow;
    RenderOptions options;
};

/** Reads the whole command line (program name first). A value the renderer cannot use throws
    RenderError; either way nothing has been touched yet. */
ParsedCommandLine parseCommandLine (int argc, const char* const* argv);
} // namespace velmora_render
