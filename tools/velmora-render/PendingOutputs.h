#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace velmora_render
{
/** Output files written to temporary siblings first and renamed into place only when all
    of them were written, so that a failed run leaves no half file and no partial set. */
class PendingOutputs
{
public:
    using Writer = std::function<bool (juce::OutputStream&)>;

    ~PendingOutputs();

    /** Writes `target`'s content into its temporary file; throws RenderError on failure. */
    void stage (const juce::File& target, const Writer& writeContent);

    /** Renames every staged file onto its target; throws RenderError if one cannot be. */
    void commit();

private:
    struct Staged
    {
        juce::File target, temporary;
    };
    std::vector<Staged> staged;
};
} // namespace velmora_render
