// Prints the peak memory (resident set) and the wall time of velmora-render on a long mono
// file, so that "memory stays flat whatever the length" is a figure, not a hope:
//   render-memory-bench [--minutes M] [--picture]
// The input is a 48 kHz 16-bit mono guitar-like signal written to a temporary folder; the
// renderer runs as its own process and the figures come from the system's account of it.

#include "ToolCommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr double rate = 48000.0;

/** Notes of decaying harmonics, one every two seconds, written a block at a time. */
bool writeLongInput (const juce::File& file, double minutes)
{
    juce::WavAudioFormat wav;
    // The writer owns the released stream from here on. Its destructor completes the WAV header
    // when this function returns, so the file is finished before main starts the renderer.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // At the upper limit of 180 minutes this is 518,400,000 frames, about 1.04 GB of 16-bit data,
    // which still fits the 32-bit size fields of a plain WAV.
    const auto total = (juce::int64) (minutes * 60.0 * rate);
    // One 0.1 s block is reused throughout, so the bench never holds the whole signal in memory.
    juce::AudioBuffer<float> block (1, 4800);
    for (juce::int64 start = 0; start < total; start += block.getNumSamples())
    {
        const auto count = (int) juce::jmin ((juce::int64) block.getNumSamples(), total - start);
        for (int i = 0; i < count; ++i)
        {
            // Time restarts at zero every 96,000 frames, which begins a new note. 110 Hz completes
            // 220 whole cycles in two seconds, so the harmonics meet without a phase jump and only
            // the envelope leaps back up.
            const auto t = std::fmod ((double) (start + i) / rate, 2.0);
            double sample = 0.0;
            for (int h = 1; h <= 5; ++h)
                sample += std::sin (juce::MathConstants<double>::twoPi * 110.0 * h * t) / h;
            // The five harmonics sum to at most 1 + 1/2 + 1/3 + 1/4 + 1/5 = 2.28, so a sample
            // stays below 0.58 and cannot clip.
            block.setSample (0, i, (float) (0.25 * sample * std::exp (-2.0 * t)));
        }
        if (! writer->writeFromAudioSampleBuffer (block, 0, count))
            return false;
    }
    return true;
}

struct ChildFigures
{
    // Stays -1 when the child could not be started or waited for; main treats every nonzero status
    // as a failed run.
    int exitStatus = -1;
    double wallSeconds = 0.0;
    long peakKilobytes = 0;
};

// Takes the strings by value because execv wants mutable char pointers. Those pointers lead into
// the strings, so the vector must not change once they are collected. The first entry must be the
// program's path, as execv does not search PATH.
ChildFigures runAndMeasure (std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    ChildFigures figures;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto child = ::fork();
    // The child only calls execv, or _exit if that fails, so it never runs the parent's
    // destructors or flushes its copied stdio buffers. Status 127 follows the shell's convention
    // for a command that could not be run.
    if (child == 0)
    {
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would add up the children already
    // waited for.
    if (child < 0 || ::wait4 (child, &status, 0, &usage) != child)
        return figures;
    figures.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // A renderer killed by a signal has no exit code and is reported as -1.
    figures.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    figures.peakKilobytes = usage.ru_maxrss; // kilobytes on Linux
    return figures;
}
} // namespace

int main (int argc, char** argv)
{
    velmora_tools::ToolCommandLine commandLine (
        "render-memory-bench",
        "Prints velmora-render's peak memory (resident set) and wall time on a long mono 48 kHz file.");
    std::string minutesText;
    bool picture = false;
    commandLine.app().add_option ("--minutes", minutesText, "length of the input in minutes, 0.1 to 180 (default 20)")->type_name ("M");
    commandLine.app().add_flag ("--picture", picture, "also ask for --png and --save-input");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return *exitNow;
    double minutes = 20.0;
    try
    {
        if (! minutesText.empty())
            minutes = velmora_tools::numberInRange ("--minutes", minutesText, 0.1, 180.0);
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }

    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    const auto input = folder.getChildFile ("long.wav");
    if (! writeLongInput (input, minutes))
    {
        std::fprintf (stderr, "render-memory-bench: error: cannot write %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }

    std::vector<std::string> arguments { VELMORA_RENDER_EXE, "--quiet" };
    // Words starting with a dash pass unchanged and the others become paths in the temporary
    // folder, giving --png <folder>/picture.png --save-input <folder>/copy.wav.
    if (picture)
        for (const char* option : { "--png", "picture.png", "--save-input", "copy.wav" })
            arguments.push_back (option[0] == '-' ? std::string (option) : folder.getChildFile (option).getFullPathName().toStdString());
    arguments.push_back (input.getFullPathName().toStdString());
    arguments.push_back (folder.getChildFile ("out.wav").getFullPathName().toStdString());

    std::printf ("velmora-render on %.1f minutes of 48 kHz mono%s\n", minutes, picture ? ", with --png and --save-input" : "");
    // Shows the heading before the long wait even when stdout is a pipe and therefore fully
    // buffered.
    std::fflush (stdout);
    const auto figures = runAndMeasure (arguments);
    // Comes before the status check so that a failed run leaves no large WAV behind either.
    folder.deleteRecursively();
    if (figures.exitStatus != 0)
    {
        std::fprintf (stderr, "render-memory-bench: error: the renderer exited with status %d\n", figures.exitStatus);
        return 1;
    }
    std::printf ("peak resident set %.1f MB, wall time %.1f s\n", (double) figures.peakKilobytes / 1024.0, figures.wallSeconds);
    return 0;
}
