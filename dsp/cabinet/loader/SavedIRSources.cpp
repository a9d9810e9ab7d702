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
            // A file that exists but cannot be used falls back as a missing one does.
            request.fallbackStockIndex = source.stockIndex;
            request.savedSha256 = source.embedded != nullptr ? source.embedded->sha256 : juce::String();
            request.onlyIfContentChanged = sameSource;
            replaced = std::exchange (s.request, std::move (request));

            if (source.embedded != nullptr)
                replacedCopy = std::exchange (s.currentEmbedded, source.embedded);
            else if (! (s.currentIsFile && s.currentPath == source.path))
                replacedCopy = std::move (s.currentEmbedded);

            s.currentIsFile = true;
            s.currentPath = source.path;
            s.stockChoice = source.stockIndex;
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

namespace
{
IRSourceNote noteOfLoad (const IRRequest& request, const LoadedIR& loaded, const EmbeddedIR* copy)
{
    const auto fileName = fileNameOfPath (request.path);
    switch (loaded.origin)
    {
        case IRSourceOrigin::userFile:
        case IRSourceOrigin::userFileChangedSinceSave:
            return { request.savedSha256.isNotEmpty() && copy != nullptr && copy->sha256 != request.savedSha256
                         ? IRSourceOrigin::userFileChangedSinceSave
                         : IRSourceOrigin::userFile,
                     fileName };

        case IRSourceOrigin::embeddedCopy:
            // A missing file is what a copy is for; any other reason is worth telling.
            return { IRSourceOrigin::embeddedCopy, fileName,
                     loaded.fileProblem == missingFileProblem ? juce::String() : loaded.fileProblem };

        case IRSourceOrigin::missingFile:
            return { IRSourceOrigin::missingFile, fileName, loaded.fileProblem, loaded.embeddedDamaged };

        case IRSourceOrigin::stockCabinet:
        default:
            return {};
    }
}

// A rebuild of the current source (a rate change) keeps what the note said of it.
bool keepsTheNote (const IRRequest& request, const IRSourceNote& current, const IRSourceNote& loaded)
{
    return request.keepsNote
           && (current.origin == loaded.origin
               || (current.origin == IRSourceOrigin::userFileChangedSinceSave && loaded.origin == IRSourceOrigin::userFile));
}
} // namespace

// Called by the worker under requestMutex once a load succeeded: what plays now becomes the
// slot's settled source, and the current-source fields follow it unless a newer request has
// set them already. Returns copies the slot no longer needs, for the worker to drop after the lock.
DualIRLoader::ReleasedCopies DualIRLoader::settleSource (SlotState& s, const IRRequest& request, const LoadedIR& loaded,
                                                         std::shared_ptr<const EmbeddedIR> copy, bool newerRequestWaits)
{
    SlotState::SettledSource played;
    played.displayName = loaded.name;
    played.note = noteOfLoad (request, loaded, copy.get());
    // A stock request set its note when it was made (a missing file's, say).
    if (! newerRequestWaits && (loaded.origin == IRSourceOrigin::stockCabinet || keepsTheNote (request, s.note, played.note)))
        played.note = s.note;

    switch (loaded.origin)
    {
        case IRSourceOrigin::userFile:
        case IRSourceOrigin::userFileChangedSinceSave:
        case IRSourceOrigin::embeddedCopy:
            played.isFile = true;
            played.path = request.path;
            played.embedded = std::move (copy);
            break;

        case IRSourceOrigin::missingFile:
            // Nothing of the user's IR could be loaded: the slot now is the stock cabinet it plays.
            played.stockIndex = request.fallbackStockIndex;
            break;

        case IRSourceOrigin::stockCabinet:
        default:
            played.stockIndex = request.stockIndex;
            break;
    }

    ReleasedCopies released;
    if (! newerRequestWaits)
    {
        s.currentIsFile = played.isFile;
        s.currentStockIndex = played.stockIndex;
        s.currentPath = played.path;
        s.displayName = played.displayName;
        s.note = played.note;
        released[0] = std::exchange (s.currentEmbedded, played.embedded);
    }
    released[1] = std::exchange (s.settled, std::move (played)).embedded;
    s.hasSettled = true;
    return released;
}

// Called by the worker under requestMutex when no source of a request could be used and no
// newer request came: the slot goes on with what it plays, and says why.
DualIRLoader::ReleasedCopies DualIRLoader::returnToSettledSource (SlotState& s, const IRRequest& request, const LoadedIR& failed)
{
    const auto& played = s.settled;
    s.currentIsFile = played.isFile;
    s.currentStockIndex = played.stockIndex;
    s.currentPath = played.path;
    s.displayName = played.displayName;
    s.note = played.note;
    s.note.fileName = fileNameOfPath (request.path);
    s.note.problem = failed.fileProblem;
    s.note.embeddedDamaged = failed.embeddedDamaged;
    return { std::exchange (s.currentEmbedded, played.embedded), nullptr };
}
} // namespace amp_dsp
