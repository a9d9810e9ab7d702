// velmora-render: renders audio through the built plug-in from the command line, the way
// a DAW bounces a track, so the amp can be heard and measured without a DAW.

#include "HostedPlugin.h"
#include "PresetChoice.h"
#include "RenderError.h"
#include "RenderJob.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>

int main (int argc, char** argv)
{
    using namespace velmora_render;
    // A file-size limit then fails the write with "file too large", which is reported and
    // cleaned up like any other write error, instead of killing the process mid-file.
    std::signal (SIGXFSZ, SIG_IGN);
    juce::ScopedJuceInitialiser_GUI juce; // the hosting formats need a message thread

    try
    {
        const auto [exitNow, options] = parseCommandLine (argc, argv);
        if (exitNow)
            return *exitNow;
        if (options.listPresets)
        {
            std::fputs (presetListText().toRawUTF8(), stdout);
            return 0;
        }
        runRenderJob (options, velmora_host::defaultVst3Bundle());
        return 0;
    }
    catch (const RenderError& error)
    {
        std::fprintf (stderr, "velmora-render: error: %s\n", error.what());
        return badInputExitStatus;
    }
}
