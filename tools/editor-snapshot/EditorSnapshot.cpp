// editor-snapshot: renders the Velmora Clean editor to a PNG without opening a window.
//
//   editor-snapshot [--out editor.png] [--scale 0.25..8] [--size 0.75..2] [--sag dB] [--play] [--preset NAME]
//                   [--ir-a FILE.wav] [--ir-b FILE.wav] [--tuner HZ] [--ab PRESET]
//
// The editor belongs to a freshly made processor in its default state, or in the factory or
// user preset given. --scale renders the
// picture at that pixel density (as a HiDPI screen would); --size resizes the editor as a user
// or host does, to that fraction of 940 x 560. --sag shows the supply meter at that reading
// instead of the processor's (0 dB before any audio has run). --play runs a second of a
// stereo test signal through the processor first (left louder than right, a peak over full
// scale on the left), so that the meters show readings and the left clip lamps are lit.
// --ir-a / --ir-b load a user IR into the slot before the picture is taken.
// --tuner opens the tuner and plays a second of a sine of HZ (20 to 5000) through the processor
// while it is open, so that the picture shows the tuner's reading of it. --ab keeps the setting
// as A and shows B live, holding the preset named.

#include "plugin/CleanAmpProcessor.h"
#include "ui/AmpEditorBase.h"
#include "ui/presets/PresetSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ToolCommandLine.h"

#include <iostream>
#include <optional>
#include <variant>

namespace
{
struct Options
{
    juce::File output;
    float scale = 1.0f;
    float size = 1.0f;
    std::optional<float> sagDb;
    bool play = false;
    juce::String presetName;
    juce::File irA, irB;
    std::optional<double> tunerHz;
    juce::String comparePresetName;
};

/** The options, or the status to exit with now (help, version, or an error already reported). */
std::variant<Options, int> parseOptions (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine ("editor-snapshot",
        "Renders the Velmora Clean editor to a PNG without opening a window: the editor of a freshly made "
        "processor, in its default state or in the preset given.");
    auto& app = commandLine.app();
    app.option_defaults()->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);

    std::string out = "editor.png", scale, size, sag, preset, tuner, irA, irB, compare;
    Options options;
    app.add_option ("--out", out, "the PNG file to write (default editor.png); its folder must exist")->type_name ("FILE");
    app.add_option ("--scale", scale, "pixel density of the picture, 0.25 to 8 (default 1), as a HiDPI screen renders it")
        ->type_name ("X");
    app.add_option ("--size", size, "editor size as a fraction of 940 x 560, 0.75 to 2 (default 1), as a user or host resizes it")
        ->type_name ("F");
    app.add_option ("--sag", sag, "show the supply meter at this reading, -60 to 60 dB (it spans 0 to -4.5), instead of the processor's")
        ->type_name ("DB");
    app.add_flag ("--play", options.play,
                  "run a second of a stereo test tone first (left at -3 dBFS with one sample over full scale, "
                  "right at -15 dBFS), so that the meters read and the left clip lamps are lit");
    app.add_option ("--preset", preset, "start from this factory or user preset")->type_name ("NAME");
    app.add_option ("--ir-a", irA, "load this user IR into slot A before the picture is taken")->type_name ("FILE.wav");
    app.add_option ("--ir-b", irB, "load this user IR into slot B before the picture is taken")->type_name ("FILE.wav");
    app.add_option ("--ab", compare, "keep the setting as A of the A/B compare and show B live, holding this preset")
        ->type_name ("PRESET");
    app.add_option ("--tuner", tuner,
                    "open the tuner and play a second of a sine of HZ, 20 to 5000, through the processor while it "
                    "is open, so that the picture shows the tuner's reading of it")
        ->type_name ("HZ");

    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    try
    {
        if (out.empty())
            throw velmora_tools::BadArgument ("--out needs a file name");
        options.output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (out.c_str()));
        // Not created here: a mistyped folder should be an error, not a new folder.
        if (! options.output.getParentDirectory().isDirectory())
            throw velmora_tools::BadArgument ("folder " + options.output.getParentDirectory().getFullPathName().toStdString()
                                              + " does not exist");
        if (options.output.isDirectory())
            throw velmora_tools::BadArgument (options.output.getFullPathName().toStdString() + " is a folder");
        if (! scale.empty())
            options.scale = (float) velmora_tools::numberInRange ("--scale", scale, 0.25, 8.0);
        if (! size.empty())
            options.size = (float) velmora_tools::numberInRange ("--size", size, 0.75, 2.0);
        if (! sag.empty())
            options.sagDb = (float) velmora_tools::numberInRange ("--sag", sag, -60.0, 60.0, " dB");
        options.presetName = juce::String::fromUTF8 (preset.c_str());
        options.comparePresetName = juce::String::fromUTF8 (compare.c_str());
        if (! tuner.empty())
            options.tunerHz = velmora_tools::numberInRange ("--tuner", tuner, 20.0, 5000.0, " Hz");
        for (const auto& [text, file] : { std::pair { &irA, &options.irA }, std::pair { &irB, &options.irB } })
            if (! text->empty())
                *file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (text->c_str()));
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
    return options;
}

/** A sine run through the processor for a second; each channel's peak is its gain times full scale. */
struct Tone
{
    double hz;
    double leftGain, rightGain;
    bool leftOverFullScale = false; // one sample over full scale on the left, to light its clip lamp
};

void playTone (CleanAmpProcessor& processor, const Tone& tone)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int sample = 0;
    for (int b = 0; b < (int) rate / blockSize; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            const auto sine = std::sin (juce::MathConstants<double>::twoPi * tone.hz * sample / rate);
            block.setSample (0, i, (float) (tone.leftGain * sine));
            block.setSample (1, i, (float) (tone.rightGain * sine));
        }
        if (tone.leftOverFullScale && b == 40)
            block.setSample (0, 0, 1.2f);
        processor.processBlock (block, midi);
    }
}

// The meters' test signal: 220 Hz, the left at -3 dBFS with one sample over full scale, the
// right at -15 dBFS.
constexpr Tone meterTestSignal { 220.0, 0.708, 0.178, true };

// A sine at -12 dBFS on both channels, as a guitar held on one note.
Tone tunerTone (double hz) { return { hz, 0.25, 0.25 }; }

/** Writes the picture; returns the reason when that fails, else an empty text. */
juce::String writePng (const juce::Image& image, const juce::File& file)
{
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return stream.getStatus().getErrorMessage();
    // JUCE appends to an existing file; start it afresh instead (a link keeps pointing at it).
    if (! stream.setPosition (0) || stream.truncate().failed() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return stream.getStatus().failed() ? stream.getStatus().getErrorMessage() : juce::String ("the picture could not be encoded");
    stream.flush();
    return stream.getStatus().getErrorMessage();
}
} // namespace

int main (int argc, char** argv)
{
    auto parsed = parseOptions (argc, argv);
    if (const auto* exitNow = std::get_if<int> (&parsed))
        return *exitNow;
    const auto* options = &std::get<Options> (parsed);

    juce::ScopedJuceInitialiser_GUI gui;
    CleanAmpProcessor processor;
    if (options->presetName.isNotEmpty())
    {
        amp_ui::presets::PresetSession session (processor);
        const auto preset = session.getLibrary().find (options->presetName);
        const auto problem = preset ? session.load (*preset) : juce::String ("there is no such preset");
        if (problem.isNotEmpty())
        {
            std::cerr << "editor-snapshot: error: preset " << options->presetName << ": " << problem << "\n";
            return 2;
        }
    }
    if (options->comparePresetName.isNotEmpty())
    {
        amp_ui::presets::PresetSession session (processor);
        const auto preset = session.getLibrary().find (options->comparePresetName);
        auto problem = processor.getABCompare().switchTo (amp_ui::presets::ABCompare::Slot::B);
        if (problem.isEmpty())
            problem = preset ? session.load (*preset) : juce::String ("there is no such preset");
        if (problem.isNotEmpty())
        {
            std::cerr << "editor-snapshot: error: --ab " << options->comparePresetName << ": " << problem << "\n";
            return 2;
        }
    }
    for (const auto& [slot, file] : { std::pair { amp_dsp::DualIRLoader::Slot::A, options->irA },
                                      std::pair { amp_dsp::DualIRLoader::Slot::B, options->irB } })
    {
        if (file == juce::File())
            continue;
        if (! file.existsAsFile())
        {
            std::cerr << "editor-snapshot: no file " << file.getFullPathName() << "\n";
            return 2;
        }
        processor.getIRLoader().requestFileIR (slot, file);
    }
    if (options->play)
        playTone (processor, meterTestSignal);
    processor.getIRLoader().waitForPendingLoads (5000);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (juce::roundToInt (940.0f * options->size), juce::roundToInt (560.0f * options->size));

    auto* ampEditor = dynamic_cast<amp_ui::AmpEditorBase*> (editor.get());
    if (ampEditor != nullptr && options->sagDb)
        ampEditor->setSagReading ([sag = *options->sagDb] { return sag; });
    if (ampEditor != nullptr && options->tunerHz)
    {
        ampEditor->setTunerOpen (true);
        playTone (processor, tunerTone (*options->tunerHz));
    }

    // Let the editor's 50 ms timer tick a few times so the IR status lines show what a user sees.
    juce::String writeProblem = "the picture was never taken";
    juce::Timer::callAfterDelay (200, [&]
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, options->scale);
        writeProblem = writePng (image, options->output);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();

    editor.reset();

    if (writeProblem.isNotEmpty())
    {
        std::cerr << "editor-snapshot: error: cannot write " << options->output.getFullPathName() << ": " << writeProblem << "\n";
        return 1;
    }
    std::cout << options->output.getFullPathName() << "\n";
    return 0;
}
