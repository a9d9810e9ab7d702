/*
 * Finds a VST3 bundle and turns it into a plug-in instance through JUCE's VST3 format. loadPlugin
 * calls describeBundle first, because the format creates an instance from a description, not from
 * a path. Failure comes back as false or null with the reason in the caller's error string.
 */
#include "HostedPlugin.h"

#include <cstdlib>

namespace velmora_host
{
juce::File defaultVst3Bundle()
{
    // An empty variable counts as unset; a relative path is taken from the working directory, an
    // absolute one as it stands.
    if (const auto* chosen = std::getenv ("VELMORA_VST3_BUNDLE"); chosen != nullptr && *chosen != 0)
        return juce::File::getCurrentWorkingDirectory().getChildFile (chosen);

    // An installed program loads the bundle installed with it, not the build tree's.
    const auto built = juce::File (VELMORA_DEFAULT_VST3_PATH);
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto installedFolder = programFolder.getSiblingFile ("lib").getChildFile ("vst3");
    // The sibling rule would give ~/.local/lib/vst3 here, but a user's own VST3 plug-ins belong in
    // ~/.vst3.
    if (programFolder == home.getChildFile (".local/bin"))
        installedFolder = home.getChildFile (".vst3");

    const auto installed = installedFolder.getChildFile (built.getFileName());
    return installed.isDirectory() ? installed : built;
}

bool describeBundle (const juce::File& bundle, juce::PluginDescription& description, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName();
        return false;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no VST3 plug-in could be loaded from " + bundle.getFullPathName();
        return false;
    }

    // Copied out, because the array deletes its descriptions on return; entries after the first
    // are ignored.
    description = *found.getFirst();
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                                                       juce::String& error)
{
    juce::PluginDescription description;
    if (! describeBundle (bundle, description, error))
        return nullptr;

    juce::VST3PluginFormat format;
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
    // Gives the caller a reason even when the format returned null without one.
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in refused to be created";
    return instance;
}
} // namespace velmora_host
