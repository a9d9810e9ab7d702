// editor-snapshot: renders the Velmora Clean editor to a PNG without opening a window.
//
//   editor-snapshot [--out editor.png] [--scale 1|2] [--size 0.75..2] [--sag <dB>] [--play] [--preset NAME]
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

#include <iostream>
#include <optional>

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

std::optional<Options> parseOptions (const juce::StringArray& args)
{
    Options options;
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile ("editor.png");

    for (int i = 0; i < args.size(); i += 2)
    {
        const auto& name = args[i];
        if (name == "--play")
        {
            options.play = true;
            --i;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const auto value = args[i + 1].trim();

        if (name == "--out" && value.isNotEmpty())
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "--scale" && value.containsOnly ("0123456789.") && value.getFloatValue() > 0.0f
                 && value.getFloatValue() <= 8.0f)
            options.scale = value.getFloatValue();
        else if (name == "--size" && value.containsOnly ("0123456789.") && value.getFloatValue() >= 0.75f
                 && value.getFloatValue() <= 2.0f)
            options.size = value.getFloatValue();
        else if (name == "--sag" && value.containsOnly ("-+0123456789.") && value.containsAnyOf ("0123456789"))
            options.sagDb = value.getFloatValue();
        else if (name == "--preset" && value.isNotEmpty())
            options.presetName = value;
        else if (name == "--ab" && value.isNotEmpty())
            options.comparePresetName = value;
        else if (name == "--tuner" && value.containsOnly ("0123456789.") && value.getDoubleValue() >= 20.0
                 && value.getDoubleValue() <= 5000.0)
            options.tunerHz = value.getDoubleValue();
        else if ((name == "--ir-a" || name == "--ir-b") && value.isNotEmpty())
            (name == "--ir-a" ? options.irA : options.irB) = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            return std::nullopt;
    }

    return options;
}

// A second of a 220 Hz tone: the left channel peaks at -3 dBFS with one sample over full scale,
// the right at -15 dBFS.
void playTestSignal (CleanAmpProcessor& processor)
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
            const auto tone = std::sin (juce::MathConstants<double>::twoPi * 220.0 * sample / rate);
            block.setSample (0, i, (float) (0.708 * tone));
            block.setSample (1, i, (float) (0.178 * tone));
        }
        if (b == 40)
            block.setSample (0, 0, 1.2f);
        processor.processBlock (block, midi);
    }
}

// A second of a sine at -12 dBFS on both channels, as a guitar held on one note.
void playTunerTone (CleanAmpProcessor& processor, double hz)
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
            const auto tone = (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * hz * sample / rate));
            block.setSample (0, i, tone);
            block.setSample (1, i, tone);
        }
        processor.processBlock (block, midi);
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto options = parseOptions (args);
    if (! options)
    {
        std::cerr << "usage: editor-snapshot [--out file.png] [--scale 1|2] [--size 0.75..2] [--sag dB] [--play] [--preset NAME]"
                     " [--ir-a file.wav] [--ir-b file.wav] [--tuner HZ] [--ab PRESET]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    CleanAmpProcessor processor;
    if (options->presetName.isNotEmpty())
    {
        amp_ui::presets::PresetSession session (processor);
        const auto preset = session.getLibrary().find (options->presetName);
        const auto problem = preset ? session.load (*preset) : juce::String ("there is no such preset");
        if (problem.isNotEmpty())
        {
            std::cerr << "editor-snapshot: preset " << options->presetName << ": " << problem << "\n";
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
            std::cerr << "editor-snapshot: --ab " << options->comparePresetName << ": " << problem << "\n";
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
        playTestSignal (processor);
    processor.getIRLoader().waitForPendingLoads (5000);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (juce::roundToInt (940.0f * options->size), juce::roundToInt (560.0f * options->size));

    auto* ampEditor = dynamic_cast<amp_ui::AmpEditorBase*> (editor.get());
    if (ampEditor != nullptr && options->sagDb)
        ampEditor->setSagReading ([sag = *options->sagDb] { return sag; });
    if (ampEditor != nullptr && options->tunerHz)
    {
        ampEditor->setTunerOpen (true);
        playTunerTone (processor, *options->tunerHz);
    }

    // Let the editor's 50 ms timer tick a few times so the IR status lines show what a user sees.
    bool written = false;
    juce::Timer::callAfterDelay (200, [&]
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, options->scale);
        written = writePng (image, options->output);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();

    editor.reset();

    if (! written)
    {
        std::cerr << "editor-snapshot: could not write " << options->output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << options->output.getFullPathName() << "\n";
    return 0;
}
