// The three embedded cabinet WAVs: header fields and the shared sample properties, checked
// on the very bytes the plug-in carries.
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/StockCabinets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace amp_dsp;

namespace
{
juce::uint32 le (const juce::uint8* p, int bytes)
{
    juce::uint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

double sampleAt (const juce::uint8* bytes, int index)
{
    auto v = (juce::int32) le (bytes + 44 + 3 * index, 3);
    if (v & 0x800000)
        v -= 0x1000000;
    return v / 8388608.0;
}
} // namespace

TEST (StockCabinets, TableNamesAndIndexFallback)
{
    const char* names[] = { "1x12 Open Ceramic", "1x12 Open Alnico", "4x12 Closed Heavy" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (getStockIR (i).index, i);
        EXPECT_EQ (getStockIR (i).displayName, names[i]);
    }
    for (int outside : { -1, 3, 5 })
    {
        EXPECT_EQ (getStockIR (outside).index, 0);
        EXPECT_EQ (getStockIR (outside).data, getStockIR (0).data);
    }
}

TEST (StockCabinets, EmbeddedBytesMeetEveryProperty)
{
    for (int index = 0; index < 3; ++index)
    {
        const auto stock = getStockIR (index);
        SCOPED_TRACE (stock.displayName);
        ASSERT_EQ (stock.size, 6188);
        const auto* b = static_cast<const juce::uint8*> (stock.data);

        EXPECT_EQ (std::memcmp (b, "RIFF", 4), 0);
        EXPECT_EQ (le (b + 4, 4), 6180u);
        EXPECT_EQ (std::memcmp (b + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ (le (b + 16, 4), 16u);
        EXPECT_EQ (le (b + 20, 2), 1u);
        EXPECT_EQ (le (b + 22, 2), 1u);
        EXPECT_EQ (le (b + 24, 4), 48000u);
        EXPECT_EQ (le (b + 28, 4), 144000u);
        EXPECT_EQ (le (b + 32, 2), 3u);
        EXPECT_EQ (le (b + 34, 2), 24u);
        EXPECT_EQ (std::memcmp (b + 36, "data", 4), 0);
        EXPECT_EQ (le (b + 40, 4), 6144u);

        double sum = 0.0, energy = 0.0;
        int peakIndex = 0;
        for (int i = 0; i < 2048; ++i)
        {
            const auto v = sampleAt (b, i);
            sum += v;
            energy += v * v;
            if (v > sampleAt (b, peakIndex))
                peakIndex = i;
            if (i < 4)
            {
                EXPECT_LE (std::abs (v), 8.0 / 8388608.0) << "sample " << i;
            }
            if (i >= 1967)
            {
                EXPECT_LT (std::abs (v), 1e-5) << "sample " << i;
            }
        }
        EXPECT_GE (peakIndex, 8);
        EXPECT_LE (peakIndex, 10);
        EXPECT_GE (sampleAt (b, peakIndex), 0.29);
        EXPECT_LE (sampleAt (b, peakIndex), 0.32);
        EXPECT_GT (std::abs (sampleAt (b, 4)) + std::abs (sampleAt (b, 5)), 0.0) << "rises from sample 4";
        EXPECT_NEAR (sum / 2048.0, 0.0, 1e-9);
        EXPECT_NEAR (std::sqrt (energy), 0.65, 1e-4);
    }
}

TEST (StockCabinets, DecodeInPlaceSampleForSample)
{
    for (int index = 0; index < 3; ++index)
    {
        LoadedIR ir;
        ASSERT_TRUE (loadIRBuffer ({ true, false, index, {} }, ir));
        EXPECT_EQ (ir.name, getStockIR (index).displayName);
        EXPECT_EQ (ir.nativeRate, 48000.0);
        ASSERT_EQ (ir.buffer.getNumChannels(), 1);
        ASSERT_EQ (ir.buffer.getNumSamples(), 2048);
        const auto* b = static_cast<const juce::uint8*> (getStockIR (index).data);
        for (int i = 0; i < 2048; ++i)
            ASSERT_FLOAT_EQ (ir.buffer.getSample (0, i), (float) sampleAt (b, i));
    }
}
