#pragma once

#include <optional>
#include <string>

/** Reads cabgen's command line into `folder` (the folder the WAV files go into, which must
    exist). Returns the status to exit with when the program should stop here: help or version
    printed, or an error reported. */
std::optional<int> readCabgenCommandLine (int argc, char** argv, std::string& folder);
