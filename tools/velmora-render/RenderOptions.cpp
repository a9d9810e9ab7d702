/*
 * Turns argv into RenderOptions in two passes. describeOptions binds each option to a raw string,
 * list or flag in Arguments, and commandLine.parse fills them in. checkedOptions then converts the
 * text, checks how the options combine, and throws RenderError with the message the user sees.
 * CLI11 keeps references to the bound members, so the Arguments object must stay in place until
 * parsing is over.
 */
#include "RenderOptions.h"
#include "RenderError.h"

#include "ToolCommandLine.h"

namespace velmora_render
{
namespace
{
// A relative path is resolved against the current directory, while getChildFile takes an absolute
// path as it stands. The text is decoded as UTF-8, so names outside ASCII survive.
juce::File fileFromArgument (const std::string& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (text.c_str()));
}

int parseBlockSize (const juce::String& text)
{
    constexpr int largestBlock = 65536;
    // Allowing digits alone refuses signs and fractions such as -1 or 1.5, and the limit of six
    // characters keeps getIntValue() within an int. So 999999 is parsed and fails the range test,
    // while 0000512 is refused for its length.
    if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 6
        || text.getIntValue() < 1 || text.getIntValue() > largestBlock)
        throw RenderError ("--block needs a whole number of samples from 1 to " + std::to_string (largestBlock)
                           + ", not '" + text.toStdString() + "'");
    return text.getIntValue();
}

// ChannelLayout::matchInput has no spelling here; it applies when --layout is left out.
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

std::pair<juce::String, juce::String> parseSetting (const std::string& text)
{
    const auto assignment = juce::String::fromUTF8 (text.c_str());
    // The split is at the first '=', so a value may contain more of them: a=b=c gives ID a and
    // value b=c. A missing ID such as =5 is refused, but an empty value passes and is left to
    // ParameterCatalogue::valueFor.
    if (! assignment.containsChar ('=') || assignment.upToFirstOccurrenceOf ("=", false, false).isEmpty())
        throw RenderError ("--set needs ID=VALUE, not '" + text + "'");
    return { assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
             assignment.fromFirstOccurrenceOf ("=", false, false).trim() };
}

/** The command line as typed, before its values are checked. */
struct Arguments
{
    // An empty string counts as not given, and the default in RenderOptions then stays.
    std::vector<std::string> files, settings;
    std::string preset, irA, irB, state, saveState, picture, saveInput, plugin, block, layout, format;
    bool demo = false, quiet = false, listPresets = false;
};

// The defaults are set before any option is added because CLI11 copies them into an option on
// creation; one added earlier would keep the library's own policy for repeats.
void describeOptions (CLI::App& app, Arguments& given)
{
    // A value given twice counts once, the last, as before.
    app.option_defaults()->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);

    app.add_flag ("--demo", given.demo, "built-in 12 s clean guitar DI riff instead of an input file");
    // TakeAll overrides the take-last default, so that repeated settings all arrive.
    // allow_extra_args (false) holds each --set to one value; otherwise, in --set a=1 in.wav
    // out.wav, the list would swallow the file names too.
    app.add_option ("--set", given.settings,
                    "set a parameter in its own units (repeatable), e.g. --set clean_volume=7.5 "
                    "--set os_factor=8x (choices by text or index, switches on/off)")
        ->type_name ("ID=VALUE")
        ->allow_extra_args (false)
        ->multi_option_policy (CLI::MultiOptionPolicy::TakeAll);
    app.add_option ("--ir-a", given.irA, "user cabinet IR (WAV) for slot A")->type_name ("FILE");
    app.add_option ("--ir-b", given.irB, "user cabinet IR (WAV) for slot B")->type_name ("FILE");
    app.add_option ("--state", given.state, "start from a saved state (as written by --save-state)")->type_name ("FILE");
    app.add_option ("--save-state", given.saveState, "write the state the render used")->type_name ("FILE");
    app.add_option ("--preset", given.preset, "start from a factory or user preset (--set changes apply on top)")
        ->type_name ("NAME");
    app.add_flag ("--list-presets", given.listPresets, "list the factory and user presets, then exit");
    app.add_option ("--block", given.block, "block size in samples, 1 to 65536 (default 512)")->type_name ("N");
    app.add_option ("--layout", given.layout,
                    "mono, stereo or mono-to-stereo (default: stereo for a stereo input, mono-to-stereo for a mono one)")
        ->type_name ("L");
    app.add_option ("--png", given.picture, "picture of input and output: waveforms and long-term spectra")->type_name ("FILE");
    app.add_option ("--save-input", given.saveInput, "write the input as rendered")->type_name ("FILE");
    app.add_option ("--format", given.format,
                    "sample format of the WAV files written: float (32-bit, the default, keeps peaks above "
                    "full scale), 24 or 16 (bits; they clip)")
        ->type_name ("F");
    app.add_option ("--plugin", given.plugin, "a .vst3 or .lv2 bundle (default: the VST3 installed with the program, else this build's)")->type_name ("BUNDLE");
    app.add_flag ("--quiet", given.quiet, "no progress on stderr");
    // The usage line names them; a "Positionals" section would only repeat it.
    app.add_option ("files", given.files, "the input WAV file (unless --demo), then the output WAV file")->group ("");
    app.footer ("The output is a WAV at the input's rate, aligned with the input (the plug-in's latency removed), "
                "with the 2.5 s reverb tail. The summary on stderr gives the length, the latency, the sample peak "
                "and RMS in dBFS, the integrated loudness (LUFS) and the true peak (dBTP) of the output. "
                "A command-line error or bad input gives one line on stderr and exit status 2.");
}

RenderOptions checkedOptions (const Arguments& given)
{
    RenderOptions options;
    options.listPresets = given.listPresets;
    options.presetName = juce::String::fromUTF8 (given.preset.c_str());
    options.useDemoInput = given.demo;
    options.quiet = given.quiet;
    for (const auto& setting : given.settings)
        options.settings.push_back (parseSetting (setting));

    // Pairs each text with the member it fills, so one loop converts them all. A path left out
    // stays an empty juce::File, which runRenderJob tests to see whether it is wanted. A new file
    // option needs a row here as well as its binding in describeOptions.
    const std::pair<const std::string&, juce::File RenderOptions::*> files[] = {
        { given.irA, &RenderOptions::irA },           { given.irB, &RenderOptions::irB },
        { given.state, &RenderOptions::stateToLoad }, { given.saveState, &RenderOptions::stateToSave },
        { given.picture, &RenderOptions::picture },   { given.saveInput, &RenderOptions::inputCopy },
        { given.plugin, &RenderOptions::pluginBundle },
    };
    for (const auto& [text, field] : files)
        if (! text.empty())
            options.*field = fileFromArgument (text);

    if (! given.block.empty())
        options.blockSize = parseBlockSize (juce::String::fromUTF8 (given.block.c_str()));
    if (! given.layout.empty())
        options.layout = parseLayout (juce::String::fromUTF8 (given.layout.c_str()));
    if (! given.format.empty())
        options.format = parseFormat (juce::String::fromUTF8 (given.format.c_str()));

    // Returns before the file count is checked, so --list-presets works without file names. The
    // values above have been parsed by then: --list-presets --block 0 is still an error.
    if (options.listPresets)
        return options;
    // Both name a starting state, and runRenderJob would use the preset and silently ignore the
    // file.
    if (options.presetName.isNotEmpty() && options.stateToLoad != juce::File())
        throw RenderError ("give --preset or --state, not both");

    // The demo riff replaces the input file, leaving the output as the sole positional argument.
    const size_t wanted = options.useDemoInput ? 1 : 2;
    if (given.files.size() != wanted)
        throw RenderError (options.useDemoInput ? "with --demo give exactly one output file"
                                                : "give an input WAV file (or --demo) and an output file");
    if (! options.useDemoInput)
        options.input = fileFromArgument (given.files.front());
    // The last name is the output in both cases: the single one with --demo, the second one
    // otherwise.
    options.output = fileFromArgument (given.files.back());
    return options;
}
} // namespace

ParsedCommandLine parseCommandLine (int argc, const char* const* argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "velmora-render", "Renders audio through the built Velmora Clean plug-in, as a DAW's offline bounce does.",
        "[options] (INPUT.wav | --demo) OUTPUT.wav");
    Arguments given;
    describeOptions (commandLine.app(), given);

    ParsedCommandLine parsed;
    // A status here means that parsing has already settled the run, so the raw values are not
    // converted and parsed.options keeps its defaults.
    parsed.exitNow = commandLine.parse (argc, argv);
    if (! parsed.exitNow)
        parsed.options = checkedOptions (given);
    return parsed;
}
} // namespace velmora_render
