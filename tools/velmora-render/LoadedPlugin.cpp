/*
 * Creates a plug-in instance from a .vst3 or .lv2 bundle, chosen by file extension, and asks it
 * for its latency. The VST3 path hands the bundle to velmora_host; the LV2 path first rules out
 * rival installed copies, then searches the bundle's parent folder and picks the plug-in by URI. A
 * load that yields no instance ends in a RenderError.
 */
#include "LoadedPlugin.h"
#include "RenderError.h"

#include "HostedPlugin.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace velmora_render
{
namespace
{
LoadedPlugin loadVst3 (const juce::File& bundle, double sampleRate, int blockSize)
{
    juce::String error;
    LoadedPlugin plugin;
    plugin.kind = PluginFormatKind::vst3;
    // plugin.format stays null on this path, unlike in loadLv2().
    plugin.instance = velmora_host::loadPlugin (bundle, sampleRate, blockSize, error);
    if (plugin.instance == nullptr)
        throw RenderError (error.toStdString());
    return plugin;
}

/** JUCE's LV2 host reads the standard LV2 folders first, and the first bundle found for a
    URI wins: an installed copy would be rendered instead of the bundle asked for. */
void checkNoOtherCopyWouldWin (const juce::File& bundle)
{
    for (const auto* folder : { "~/.lv2", "/usr/lib/lv2", "/usr/local/lib/lv2", "/usr/lib64/lv2", "/usr/local/lib64/lv2" })
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), false, "*", juce::File::findDirectories))
        {
            const auto other = entry.getFile();
            // getLinkedTarget() returns the file itself when it is not a link, so the second test
            // also accepts a link in one of these folders that points to the requested bundle.
            if (other == bundle || other.getLinkedTarget() == bundle.getLinkedTarget())
                continue;
            // The manifest is searched as plain text. The angle brackets matter: without them a
            // longer URI that merely begins with this one would match too.
            const auto manifest = other.getChildFile ("manifest.ttl");
            if (manifest.existsAsFile() && manifest.loadFileAsString().contains ("<" + velmoraLv2Uri() + ">"))
                throw RenderError ("another Velmora Clean LV2 bundle, " + other.getFullPathName().toStdString()
                                   + ", would be loaded instead of the one asked for; remove it or render that one");
        }
}

LoadedPlugin loadLv2 (const juce::File& bundle, double sampleRate, int blockSize)
{
    checkNoOtherCopyWouldWin (bundle);
    LoadedPlugin plugin;
    plugin.kind = PluginFormatKind::lv2;
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();

    // LV2 plug-ins are found by URI among the bundles of a search path.
    const auto uris = lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                                  false, false);
    // A non-empty list would not be enough, since the parent folder may hold other LV2 bundles
    // whose URIs end up in it as well.
    if (! uris.contains (velmoraLv2Uri()))
        throw RenderError ("no Velmora Clean LV2 plug-in could be loaded from " + bundle.getFullPathName().toStdString());

    juce::OwnedArray<juce::PluginDescription> found;
    lv2->findAllTypesForFile (found, velmoraLv2Uri());
    if (found.isEmpty())
        throw RenderError ("no Velmora Clean LV2 plug-in could be loaded from " + bundle.getFullPathName().toStdString());

    juce::String error;
    plugin.instance = lv2->createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
    if (plugin.instance == nullptr)
        throw RenderError ("the LV2 plug-in refused to be created: " + error.toStdString());
    // The instance needs its format for as long as it lives. Left in the local variable, the
    // format would be destroyed on return; LoadedPlugin instead releases it after the instance.
    plugin.format = std::move (lv2);
    return plugin;
}

/** Asks the VST3 processor itself, so that a latency set while it was activated counts
    even before the host has been told through its component handler. */
struct Vst3LatencyQuery final : juce::ExtensionsVisitor
{
    // getExtensions() calls this for a VST3 instance. queryInterface() adds a reference to the
    // processor, which release() must give back; the component pointer is only borrowed and is not
    // released.
    void visitVST3Client (const VST3Client& client) override
    {
        auto* component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        if (component != nullptr
            && component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) == Steinberg::kResultOk
            && processor != nullptr)
        {
            latency = (int) processor->getLatencySamples();
            processor->release();
        }
    }

    // -1 means the processor gave no answer, which keeps that case apart from a true latency of 0.
    int latency = -1;
};
} // namespace

juce::String velmoraLv2Uri()
{
    return JucePlugin_LV2URI;
}

LoadedPlugin loadPluginBundle (const juce::File& bundle, double sampleRate, int blockSize)
{
    if (! bundle.exists())
        throw RenderError ("plug-in bundle not found: " + bundle.getFullPathName().toStdString());

    // The extension test ignores case, so "Name.LV2" is accepted too.
    if (bundle.hasFileExtension ("lv2"))
        return loadLv2 (bundle, sampleRate, blockSize);
    if (bundle.hasFileExtension ("vst3"))
        return loadVst3 (bundle, sampleRate, blockSize);
    throw RenderError ("--plugin takes a .vst3 or .lv2 bundle, not " + bundle.getFullPathName().toStdString());
}

// For VST3 the processor's own answer comes first, and the value held by JUCE's instance serves
// only when the query got none. LV2 goes straight to that held value, with negatives raised to 0.
int reportedLatency (LoadedPlugin& plugin)
{
    if (plugin.kind == PluginFormatKind::vst3)
    {
        Vst3LatencyQuery query;
        plugin.instance->getExtensions (query);
        if (query.latency >= 0)
            return query.latency;
    }
    return juce::jmax (0, plugin.instance->getLatencySamples());
}
} // namespace velmora_render
