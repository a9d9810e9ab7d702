#include "dsp/cabinet/UserIRFile.h"
#include "dsp/files/OutsideFile.h"

namespace amp_dsp
{
UserIRFileBytes readUserIRFile (const juce::String& path)
{
    UserIRFileBytes result;
    // A saved path from another system, or a relative one, names no file here.
    if (! juce::File::isAbsolutePath (path))
    {
        result.problem = missingFileProblem;
        return result;
    }

    auto contents = readOutsideFile (juce::File (path), maxIRFileBytes);
    const auto& status = contents.status;
    if (status.usable())
        result.data = std::move (contents.data);
    else if (! status.exists())
        result.problem = missingFileProblem;
    else
    {
        // "cannot be read: permission denied" reads "unreadable (permission denied)".
        const juce::String systemRefusal ("cannot be read: ");
        const auto why = status.reason.startsWith (systemRefusal) ? status.reason.substring (systemRefusal.length()) : status.reason;
        result.problem = "unreadable (" + why + ")";
    }
    return result;
}
} // namespace amp_dsp
