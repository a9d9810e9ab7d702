/*
 * Parses cabgen's arguments, then checks that the target is an existing folder, so a wrong path is
 * reported before any response is computed.
 */
#include "CabgenCommandLine.h"

#include "ToolCommandLine.h"

#include <sys/stat.h>

std::optional<int> readCabgenCommandLine (int argc, char** argv, std::string& folder)
{
    velmora_tools::ToolCommandLine commandLine (
        "cabgen",
        "Writes the three built-in cabinet impulse responses (48 kHz, 24-bit WAV) into FOLDER, which must exist "
        "(default assets), and prints their octave-band magnitudes in dB.",
        "[options] [FOLDER]");
    // The option is bound to the caller's string, so without an argument the caller's default
    // stays and is what the check below tests.
    commandLine.app().add_option ("folder", folder, "an existing folder for the WAV files (default assets)")->group ("");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return exitNow;

    struct stat status {};
    if (::stat (folder.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode))
        return commandLine.fail ("folder " + folder + " does not exist");
    return std::nullopt;
}
