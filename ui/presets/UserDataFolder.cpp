/*
 * Picks the folder from the environment, or else one under the user's home, and neither creates it
 * nor checks that it exists.
 */
#include "ui/presets/UserDataFolder.h"

namespace amp_ui::presets
{
juce::File userDataFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (fromEnvironment))
        return juce::File (fromEnvironment);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}
} // namespace amp_ui::presets
