/*
 * Records which stock cabinet or WAV file each slot was asked to use and reports it back, while
 * audio passes through untouched. The requests and the text getters lock the same mutex, so a
 * getter never sees a half-written request. No IR is loaded here, so waiting succeeds at once and
 * the reported IR rate stays at its initial 48000.
 */
#include "dsp/cabinet/DualIRLoader.h"
#include "dsp/cabinet/StockCabinetNames.h"

namespace amp_dsp
{
DualIRLoader::DualIRLoader() = default;
DualIRLoader::~DualIRLoader() = default;

void DualIRLoader::prepare (const juce::dsp::ProcessSpec&) {}
void DualIRLoader::reset() {}
void DualIRLoader::process (const juce::dsp::AudioBlock<float>&) {}

void DualIRLoader::setCabBypass (bool) {}
void DualIRLoader::setBlend (float) {}
void DualIRLoader::setPhaseInvertB (bool) {}

void DualIRLoader::requestStockIR (Slot slot, int stockIndex)
{
    // An index outside the table takes the first cabinet's name, which keeps the lookup in bounds.
    const auto index = juce::isPositiveAndBelow (stockIndex, (int) stockCabinetNames.size()) ? stockIndex : 0;
    const std::lock_guard<std::mutex> lock (requestMutex);
    auto& info = slotInfo (slot);
    info.currentIsFile = false;
    info.currentStockIndex = stockIndex;
    info.currentPath.clear();
    info.displayName = stockCabinetNames[(size_t) index];
}

void DualIRLoader::requestFileIR (Slot slot, const juce::File& file)
{
    // A missing file leaves the slot's previous choice in place. The disk is asked before the lock
    // is taken, so other callers do not wait for it.
    if (! file.existsAsFile())
        return;

    const std::lock_guard<std::mutex> lock (requestMutex);
    auto& info = slotInfo (slot);
    info.currentIsFile = true;
    info.currentPath = file.getFullPathName();
    info.displayName = file.getFileName();
}

juce::String DualIRLoader::getFilePath (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    const auto& info = slotInfo (slot);
    return info.currentIsFile ? info.currentPath : juce::String();
}

juce::String DualIRLoader::getDisplayName (Slot slot) const
{
    const std::lock_guard<std::mutex> lock (requestMutex);
    return slotInfo (slot).displayName;
}

int DualIRLoader::getIRSampleRate (Slot slot) const { return slotInfo (slot).irSampleRate.load(); }

bool DualIRLoader::waitForPendingLoads (int) { return true; }
} // namespace amp_dsp
