#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace preset_test
{
/** A scratch data folder for one test: XDG_DATA_HOME points at it while the test runs, so the
    plug-in's user preset folder lies inside it and the real one is never touched. */
struct ScratchPresetFolder
{
    juce::TemporaryFile root;
    juce::String previousDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    ScratchPresetFolder()
    {
        root.getFile().createDirectory();
        setenv ("XDG_DATA_HOME", root.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchPresetFolder()
    {
        setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1);
        root.getFile().deleteRecursively();
    }

    juce::File presetFolder() const { return root.getFile().getChildFile ("Morvane/Velmora Clean/Presets"); }

    juce::File write (const juce::String& fileName, const juce::MemoryBlock& content) const
    {
        presetFolder().createDirectory();
        const auto file = presetFolder().getChildFile (fileName);
        file.deleteFile();
        file.create(); // replaceWithData deletes the file for empty content
        file.appendData (content.getData(), content.getSize());
        return file;
    }

    /** A preset file whose name is these bytes, which need not be UTF-8 (a juce::File could
        not name it). */
    void writeUnderRawName (const std::string& rawName, const char* content) const
    {
        presetFolder().createDirectory();
        const auto path = presetFolder().getFullPathName().toStdString() + "/" + rawName;
        const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
        {
            [[maybe_unused]] const auto written = ::write (fd, content, std::strlen (content));
            ::close (fd);
        }
    }
};
} // namespace preset_test
