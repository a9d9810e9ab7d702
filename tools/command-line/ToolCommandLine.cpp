#include "ToolCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace velmora_tools
{
namespace
{
std::string oneLine (std::string text)
{
    for (auto& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (! text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
constexpr std::size_t helpWidth = 80, optionColumn = 30;

/** `text` broken at spaces into lines of at most `width` characters (a longer word keeps its line). */
std::string wrapped (const std::string& text, std::size_t width)
{
    std::string result, line;
    std::size_t start = 0;
    while (start <= text.size())
    {
        auto end = text.find (' ', start);
        if (end == std::string::npos)
            end = text.size();
        const auto word = text.substr (start, end - start);
        if (! line.empty() && line.size() + 1 + word.size() > width)
        {
            result += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return result + line;
}

// The usage line as the program states it, rather than CLI11's list of positional names, and
// every text wrapped to a terminal's width.
class UsageFormatter final : public CLI::Formatter
{
public:
    explicit UsageFormatter (std::string usageText) : usage (std::move (usageText)) {}
    // The usage line comes first, as GNU programs (and help2man) have it, then what the program does.
    std::string make_usage (const CLI::App* app, std::string name) const override
    {
        return "Usage: " + name + " " + usage + "\n" + wrapped (app->get_description(), helpWidth) + "\n";
    }
    std::string make_option_desc (const CLI::Option* option) const override
    {
        return wrapped (CLI::Formatter::make_option_desc (option), helpWidth - optionColumn);
    }
    std::string make_description (const CLI::App*) const override { return {}; }
    std::string make_footer (const CLI::App* app) const override
    {
        return app->get_footer().empty() ? std::string() : wrapped (app->get_footer(), helpWidth) + "\n";
    }

private:
    std::string usage;
};
} // namespace

const char* projectVersion() { return VELMORA_VERSION; }

ToolCommandLine::ToolCommandLine (std::string name, const std::string& description, const std::string& usage)
    : programName (std::move (name)), parser (description, programName)
{
    parser.set_help_flag ("-h,--help", "print this help and exit");
    parser.set_version_flag ("--version", programName + " " + projectVersion(), "print the version and exit");
    // Unknown options are reported in our own words below, after CLI11 has set them aside.
    parser.allow_extras();
    auto formatter = std::make_shared<UsageFormatter> (usage);
    formatter->column_width (optionColumn);
    parser.formatter (formatter);
}

std::optional<int> ToolCommandLine::parse (int argc, const char* const* argv)
{
    try
    {
        parser.parse (argc, argv);
        for (const auto& extra : parser.remaining())
        {
            if (extra == "--")
                continue; // CLI11 keeps the end-of-options mark among the leftovers
            if (extra.size() > 1 && extra[0] == '-')
                throw BadArgument ("unknown option " + extra + " (see --help)");
            throw BadArgument ("unexpected argument '" + extra + "' (see --help)");
        }
        return std::nullopt;
    }
    catch (const CLI::CallForHelp&)
    {
        std::cout << parser.help();
        return 0;
    }
    catch (const CLI::CallForVersion&)
    {
        std::cout << programName << " " << projectVersion() << "\n";
        return 0;
    }
    catch (const CLI::ParseError& error)
    {
        return fail (oneLine (error.what()) + " (see --help)");
    }
    catch (const BadArgument& error)
    {
        return fail (oneLine (error.what()));
    }
}

double numberInRange (const std::string& option, const std::string& text, double lowest, double highest,
                      const std::string& unit)
{
    // Whole text only: strtod alone would take "1.5x" or "inf" or "nan".
    const auto isDecimal = ! text.empty() && text.find_first_not_of ("+-.0123456789") == std::string::npos
                           && text.find_first_of ("0123456789") != std::string::npos;
    char* end = nullptr;
    const auto value = isDecimal ? std::strtod (text.c_str(), &end) : 0.0;
    if (! isDecimal || end != text.c_str() + text.size() || ! (value >= lowest && value <= highest))
    {
        std::ostringstream message;
        message << option << " takes a number from " << lowest << " to " << highest << unit << ", not '" << text << "'";
        throw BadArgument (message.str());
    }
    return value;
}

int ToolCommandLine::fail (const std::string& what) const
{
    std::cout.flush();
    std::fprintf (stderr, "%s: error: %s\n", programName.c_str(), oneLine (what).c_str());
    return usageErrorExitStatus;
}
} // namespace velmora_tools
