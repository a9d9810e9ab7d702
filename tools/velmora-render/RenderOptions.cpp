#include "RenderOptions.h"
#include "RenderError.h"

namespace velmora_render
{
namespace
{
juce::File fileFromArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

int parseBlockSize (const juce::String& text)
{
    constexpr int largestBlock = 65536;
    if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 6
        || text.getIntValue() < 1 || text.getIntValue() > largestBlock)
        throw RenderError ("--block needs a whole number of samples from 1 to " + std::to_string (largestBlock)
                           + ", not '" + text.toStdString() + "'");
    return text.getIntValue();
}

/** The field an option naming a file fills, or null if `argument` is no such option. */
juce::File* fileOption (RenderOptions& options, const juce::String& argument)
{
    static const std::pair<const char*, juce::File RenderOptions::*> fileOptions[] = {
        { "--ir-a", &RenderOptions::irA },           { "--ir-b", &RenderOptions::irB },
        { "--state", &RenderOptions::stateToLoad },  { "--save-state", &RenderOptions::stateToSave },
        { "--png", &RenderOptions::picture },        { "--save-input", &RenderOptions::inputCopy },
        { "--plugin", &RenderOptions::pluginBundle },
    };
    for (const auto& [name, field] : fileOptions)
        if (argument == name)
            return &(options.*field);
    return nullptr;
}

ChannelLayout parseLayout (const juce::String& text)
{
    if (text == "mono")
        return ChannelLayout::mono;
    if (text == "stereo")
        return ChannelLayout::stereo;
    if (text == "mono-to-stereo")
        return ChannelLayout::monoToStereo;
    throw RenderError ("--layout takes mono, stereo or mono-to-stereo, not '" + text.toStdString() + "'");
}

WavFormat parseFormat (const juce::String& text)
{
    if (text == "float")
        return WavFormat::float32;
    if (text == "24")
        return WavFormat::pcm24;
    if (text == "16")
        return WavFormat::pcm16;
    throw RenderError ("--format takes float, 24 or 16, not '" + text.toStdString() + "'");
}
} // namespace

RenderOptions parseCommandLine (const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        auto nextValue = [&]() -> juce::String
        {
            if (i + 1 >= arguments.size())
                throw RenderError ("option " + argument.toStdString() + " needs a value");
            return arguments[++i];
        };

        if (argument == "--help" || argument == "-h")
            options.showHelp = true;
        else if (argument == "--demo")
            options.useDemoInput = true;
        else if (argument == "--quiet")
            options.quiet = true;
        else if (argument == "--list-presets")
            options.listPresets = true;
        else if (argument == "--preset")
            options.presetName = nextValue();
        else if (argument == "--set")
        {
            const auto assignment = nextValue();
            if (! assignment.containsChar ('=') || assignment.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                throw RenderError ("--set needs ID=VALUE, not '" + assignment.toStdString() + "'");
            options.settings.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                                           assignment.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (auto* file = fileOption (options, argument))
            *file = fileFromArgument (nextValue());
        else if (argument == "--block")
            options.blockSize = parseBlockSize (nextValue());
        else if (argument == "--layout")
            options.layout = parseLayout (nextValue());
        else if (argument == "--format")
            options.format = parseFormat (nextValue());
        else if (argument.startsWith ("-") && argument.length() > 1)
            throw RenderError ("unknown option " + argument.toStdString() + " (see --help)");
        else
            positional.add (argument);
    }

    if (options.showHelp || options.listPresets)
        return options;
    if (options.presetName.isNotEmpty() && options.stateToLoad != juce::File())
        throw RenderError ("give --preset or --state, not both");

    const int wanted = options.useDemoInput ? 1 : 2;
    if (positional.size() != wanted)
        throw RenderError (options.useDemoInput ? "with --demo give exactly one output file"
                                                : "give an input WAV file (or --demo) and an output file");

    if (! options.useDemoInput)
        options.input = fileFromArgument (positional[0]);
    options.output = fileFromArgument (positional[wanted - 1]);
    return options;
}

juce::String usageText()
{
    return "usage: velmora-render [options] (INPUT.wav | --demo) OUTPUT.wav\n"
           "Renders audio through the built Velmora Clean plug-in, as a DAW's offline bounce does.\n"
           "  --demo                  built-in 12 s clean guitar DI riff instead of an input file\n"
           "  --set ID=VALUE          set a parameter in its own units (repeatable), e.g.\n"
           "                          --set clean_volume=7.5 --set os_factor=8x (choices by text or index)\n"
           "  --ir-a FILE, --ir-b FILE  user cabinet IR (WAV) for slot A or B\n"
           "  --state FILE            start from a saved state (as written by --save-state)\n"
           "  --save-state FILE       write the state the render used\n"
           "  --preset NAME           start from a factory or user preset (--set changes apply on top)\n"
           "  --list-presets          list the factory and user presets, then exit\n"
           "  --block N               block size in samples (default 512)\n"
           "  --layout L              mono, stereo or mono-to-stereo (default: stereo for a stereo\n"
           "                          input, mono-to-stereo for a mono one)\n"
           "  --png FILE              picture of input and output: waveforms and long-term spectra\n"
           "  --save-input FILE       write the input as rendered\n"
           "  --format F              sample format of the WAV files written: float (32-bit, the\n"
           "                          default, keeps peaks above full scale), 24 or 16 (bits; they clip)\n"
           "  --plugin BUNDLE         a .vst3 or .lv2 bundle (default: the VST3 of this build)\n"
           "  --quiet                 no progress bar\n"
           "The output is a WAV at the input's rate, aligned with the input, with the 2.5 s tail.\n";
}
} // namespace velmora_render
