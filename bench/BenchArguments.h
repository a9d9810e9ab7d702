#pragma once

// What the benchmark programs take on their command lines besides what every tool takes: counts
// of runs, which must be whole and within reach (a count of 0 or "ten" used to run once, silently).

#include "ToolCommandLine.h"

#include <optional>
#include <string>

namespace velmora_bench
{
/** `text` as a whole decimal number within [lowest, highest]; otherwise throws BadArgument naming
    `what`, its range and what was given. */
inline int wholeNumberInRange (const std::string& what, const std::string& text, int lowest, int highest)
{
    // Nine digits at most, so that the text cannot overflow an int before the range is checked.
    const auto digitsOnly = ! text.empty() && text.size() <= 9 && text.find_first_not_of ("0123456789") == std::string::npos;
    const auto value = digitsOnly ? std::stoi (text) : lowest - 1;
    if (value < lowest || value > highest)
        throw velmora_tools::BadArgument (what + " takes a whole number from " + std::to_string (lowest) + " to "
                                          + std::to_string (highest) + ", not '" + text + "'");
    return value;
}

constexpr int mostRuns = 10000;

/** Parses the command line of a benchmark whose one argument is an optional count of runs,
    RUNS, 1 to `mostRuns`; `runs` holds the default and gets the count given. Returns the status
    to exit with now (help, version or a mistake), nothing when the benchmark should go on. */
inline std::optional<int> parseRunCount (velmora_tools::ToolCommandLine& commandLine, int& runs, int argc,
                                         const char* const* argv)
{
    std::string text;
    // Shown in the footer, as the other tools describe their positional arguments.
    auto* option = commandLine.app().add_option ("RUNS", text)->group ("");
    commandLine.app().footer ("RUNS: 1 to " + std::to_string (mostRuns) + " (default " + std::to_string (runs) + ").");
    if (const auto exitNow = commandLine.parse (argc, argv))
        return exitNow;
    try
    {
        if (option->count() > 0)
            runs = wholeNumberInRange ("RUNS", text, 1, mostRuns);
    }
    catch (const velmora_tools::BadArgument& error)
    {
        return commandLine.fail (error.what());
    }
    return std::nullopt;
}
} // namespace velmora_bench
