#pragma once

#include "WavOutput.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace velmora_render
{
enum class ChannelLayout { matchInput, mono, stereo, monoToStereo };

/** Everything the command line asks for. Files left empty are not wanted. */
struct RenderOptions
{
    bool showHelp = false;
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

/** Reads the arguments after the program name; throws RenderError on anything it does not
    understand, before any file is touched. */
RenderOptions parseCommandLine (const juce::StringArray& arguments);

juce::String usageText();
} // namespace velmora_render
