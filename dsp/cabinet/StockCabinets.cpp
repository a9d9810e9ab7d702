/*
 * Maps a stock cabinet index to a name and WAV bytes compiled into the program, which are handed
 * out by pointer and not copied.
 */
#include "dsp/cabinet/StockCabinets.h"
#include "dsp/cabinet/StockCabinetNames.h"

#include <CabinetAssets.h>

namespace amp_dsp
{
StockIR getStockIR (int index)
{
    struct Asset
    {
        const char* data;
        int size;
    };
    // Rows must follow the order of stockCabinetNames; the assertion below compares only the
    // counts.
    static const Asset assets[] {
        { VelmoraCabinetAssets::open_1x12_ceramic_wav, VelmoraCabinetAssets::open_1x12_ceramic_wavSize },
        { VelmoraCabinetAssets::open_1x12_alnico_wav, VelmoraCabinetAssets::open_1x12_alnico_wavSize },
        { VelmoraCabinetAssets::closed_4x12_heavy_wav, VelmoraCabinetAssets::closed_4x12_heavy_wavSize },
    };
    static_assert (std::size (assets) == stockCabinetNames.size());

    // -1 or 3 becomes 0, and the returned index is the corrected one.
    const auto i = juce::isPositiveAndBelow (index, (int) stockCabinetNames.size()) ? index : 0;
    return { i, stockCabinetNames[(size_t) i], assets[i].data, assets[i].size };
}
} // namespace amp_dsp
