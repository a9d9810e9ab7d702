// The loader's side of portable projects: restoring a slot from a saved state (the file,
// else the copy saved with the state, else the stock choice), only when its source changed,
// and the copy of each loaded user IR that the next save stores.
#include "dsp/cabinet/loader/DualIRLoader.h"
#include "dsp/cabinet/IRDecoder.h"

#include <utility>

namespace amp_dsp
{
namespace
{
juce::String withoutExtension (const juce::String& fileName)
{
    return fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}
} // namespace

void DualIRLoader::restoreSource (Slot slot, const SavedSource& source)
{
    // Dropped after the lock: copies of user audio may be large.
    IRRequest replaced;
    std::shared_ptr<const EmbeddedIR> replacedCopy;
    {
        const std::lock_guard<std::mutex> lock (requestMutex);
        auto& s = slotState (slot);
        const auto fileName = fileNameOfPath (source.path);

        if (! source.fileExists && source.embedded == nullptr)
        {
            s.note = { source.path.isEmpty() ? IRSourceOrigin::stockCabinet : IRSourceOrigin::missingFile,
                       source.path.isEmpty() ? juce::String() : fileName };
            if (! s.currentIsFile && s.currentStockIndex == source.stockIndex)
                return;
            queueStockRequest (s, source.stockIndex);
        }
        else
        {
            // A rebuild already queued (a rate change) must not become a conditional one.
            const auto sameSource = s.currentIsFile && s.currentPath == source.path
                                    && ! (s.request.pending && ! s.request.onlyIfContentChanged);
            IRRequest request;
            request.pending = true;
            request.isFile = true;
            request.path = source.path;
            request.embedded = source.embedded;
            request.fallbackStockIndex = source.embedded != nullptr ? source.stockIndex : -1;
            request.savedSha256 = source.embedded != nullptr ? source.embedded->sha256 : juce::String();
            request.onlyIfContentChanged = sameSource;
            replaced = std::exchange (s.request, std::move (request));

            if (source.embedded != nullptr)
                replacedCopy = std::exchange (s.currentEmbedded, source.embedded);
            else if (! (s.currentIsFile && s.currentPath == source.path))
                replacedCopy = std::move (s.currentEmbedded);

            s.currentIsFile = true;
            s.currentPath = source.path;
            s.displayName = withoutExtension (fileName);
            s.note = { source.fileExists ? IRSourceOrigin::userFile : IRSourceOrigin::embeddedCopy, fileName };
        }
    }
    notify();
}

std::shared_ptr<const EmbeddedIR> DualIRLoader::getEmbeddedIR (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    const auto& s = slotState (slot);
    return s.currentIsFile ? s.currentEmbedded : nullptr;
}

IRSourceNote DualIRLoader::getSourceNote (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotState (slot).note;
}

IRRequest DualIRLoader::rebuildOfCurrentSource (const SlotState& s)
{
    IRRequest request;
    request.pending = true;
    request.isFile = s.currentIsFile;
    request.stockIndex = s.currentStockIndex;
    request.path = s.currentPath;
    request.embedded = s.currentIsFile ? s.currentEmbedded : nullptr;
    request.keepsNote = true;
    return request;
}

// Called by the worker under requestMutex once a load succeeded and no newer request came.
// Returns a copy the slot no longer needs, for the worker to drop after the lock.
std::shared_ptr<const EmbeddedIR> DualIRLoader::settleSource (SlotState& s, const IRRequest& request,
                                                              const LoadedIR& loaded,
                                                              std::shared_ptr<const EmbeddedIR> copy)
{
    const auto fileName = fileNameOfPath (request.path);

    switch (loaded.origin)
    {
        case IRSourceOrigin::userFile:
        case IRSourceOrigin::userFileChangedSinceSave:
            if (! (request.keepsNote && s.note.origin == IRSourceOrigin::userFileChangedSinceSave))
                s.note = { request.savedSha256.isNotEmpty() && copy->sha256 != request.savedSha256
                               ? IRSourceOrigin::userFileChangedSinceSave
                               : IRSourceOrigin::userFile,
                           fileName };
            return std::exchange (s.currentEmbedded, std::move (copy));

        case IRSourceOrigin::embeddedCopy:
            s.note = { IRSourceOrigin::embeddedCopy, fileName };
            return std::exchange (s.currentEmbedded, std::move (copy));

        case IRSourceOrigin::missingFile:
            // Nothing of the user's IR could be loaded: the slot now is the stock cabinet it plays.
            s.note = { IRSourceOrigin::missingFile, fileName };
            s.currentIsFile = false;
            s.currentStockIndex = request.fallbackStockIndex;
            s.currentPath.clear();
            return std::move (s.currentEmbedded);

        case IRSourceOrigin::stockCabinet:
        default:
            return s.currentIsFile ? nullptr : std::move (s.currentEmbedded);
    }
}
} // namespace amp_dsp
