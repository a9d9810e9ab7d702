#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace velmora_tools
{
/** What a program returns when its command line is wrong: one line on stderr, status 2. */
constexpr int usageErrorExitStatus = 2;

/** The project's version, as the build and the package carry it. */
const char* projectVersion();

/** The command line of one of our programs: CLI11 with `--help` (usage on stdout, status 0),
    `--version` ("NAME VERSION", status 0), `--` ending the options, and every error as one line
    "NAME: error: WHAT" with status 2. Options are added to `app()` as CLI11 allows; values are
    best taken as text and checked by the program, so that its messages name what it wants. */
class ToolCommandLine
{
public:
    /** `usage` follows the name on the usage line, e.g. "[options] INPUT OUTPUT". */
    ToolCommandLine (std::string programName, const std::string& description, const std::string& usage = "[options]");

    CLI::App& app() { return parser; }
    const std::string& name() const { return programName; }

    /** Parses the arguments. Returns the status to exit with when the program should stop here
        (help or version printed, or an error reported), nothing when it should go on. */
    std::optional<int> parse (int argc, const char* const* argv);

    /** Prints "NAME: error: WHAT" on stderr and returns `usageErrorExitStatus`. */
    int fail (const std::string& what) const;

private:
    std::string programName;
    CLI::App parser;
};

/** Thrown by a program's own checks of its option values; parse() reports it as any other
    command-line error. */
struct BadArgument : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
/** `text` as a decimal number within [lowest, highest]; otherwise throws BadArgument naming
    `option`, its range (with `unit`, e.g. " dB") and what was given. */
double numberInRange (const std::string& option, const std::string& text, double lowest, double highest,
                      const std::string& unit = "");
} // namespace velmora_tools
