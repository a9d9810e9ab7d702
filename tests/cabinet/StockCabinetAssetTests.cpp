// The three embedded cabinet WAVs: header fields, the shared sample properties and the
// voicing, checked on the very bytes the plug-in carries.
#include "dsp/cabinet/IRDecoder.h"
#include "dsp/cabinet/StockCabinets.h"
#include "support/CabinetResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace amp_dsp;

namespace
{
// Starts at the highest byte and shifts each lower one in beneath it. The bytes 24 18 00 00 give
// 0x1824, which is 6180. The result has 32 bits, so `bytes` may be at most 4.
juce::uint32 le (const juce::uint8* p, int bytes)
{
    juce::uint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Expects a 44-byte header followed by 3-byte mono samples, and checks no bounds. With 2048
// samples the last one occupies bytes 6185 to 6187 of 6188.
double sampleAt (const juce::uint8* bytes, int index)
{
    auto v = (juce::int32) le (bytes + 44 + 3 * index, 3);
    // Extends the sign from 24 to 32 bits. The bytes FF FF FF read as 0xFFFFFF; subtracting
    // 0x1000000 gives -1, the smallest step below zero. Without this, negative samples would come
    // out as large positive ones.
    if (v & 0x800000)
        v -= 0x1000000;
    return v / 8388608.0;
}

// Relies on the fixed layout that EmbeddedBytesMeetEveryProperty checks; nothing here verifies the
// size before reading.
std::vector<double> stockSamples (int index)
{
    const auto* bytes = static_cast<const juce::uint8*> (getStockIR (index).data);
    std::vector<double> samples (2048);
    for (int i = 0; i < 2048; ++i)
        samples[(size_t) i] = sampleAt (bytes, i);
    return samples;
}

// Stands in the table below, with either sign, for a limit that does not apply, so the same
// comparisons can run for all three cabinets.
constexpr auto unbounded = std::numeric_limits<double>::infinity();

/** What each cabinet is voiced to, beyond what all three share. */
struct Voicing
{
    int index;
    double lowBumpMinDb, lowBumpMaxDb, lowBumpMinHz, lowBumpMaxHz; // the largest value in 70 to 160 Hz
    // When false, the absolute presence limits are skipped; the comparisons between cabinets at
    // the end of the voicing test still apply.
    bool presenceRegion;                                          // +5 to +10 dB over half an octave in 2 to 5 kHz
};

// Values follow the field order of Voicing. The first row thus allows a low bump of at most 2 dB
// at any frequency, while the last demands 3 to 6 dB between 90 and 120 Hz.
const Voicing voicings[] = {
    { 0, -unbounded, 2.0, 0.0, unbounded, true },   // open back: no box resonance
    { 1, -unbounded, 2.0, 0.0, unbounded, false },  // open back; a softer presence, see below
    { 2, 3.0, 6.0, 90.0, 120.0, true },             // the closed box's resonance
};
} // namespace

TEST (StockCabinets, TableNamesAndIndexFallback)
{
    const char* names[] = { "1x12 Open Ceramic", "1x12 Open Alnico", "4x12 Closed Heavy" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (getStockIR (i).index, i);
        EXPECT_EQ (getStockIR (i).displayName, names[i]);
    }
    // Indices on both sides of the table, including 3, the first one past its end. The data
    // comparison is between addresses, so the fallback must be cabinet 0's own bytes and not a
    // copy.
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
        // Fatal, because the checks below read up to the last byte: 44 bytes of header and 2048
        // samples of 3 bytes are 6188.
        ASSERT_EQ (stock.size, 6188);
        const auto* b = static_cast<const juce::uint8*> (stock.data);

        EXPECT_EQ (std::memcmp (b, "RIFF", 4), 0);
        // A RIFF size leaves out the 8 bytes of the tag and of the size field itself: 6188 - 8 =
        // 6180.
        EXPECT_EQ (le (b + 4, 4), 6180u);
        EXPECT_EQ (std::memcmp (b + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ (le (b + 16, 4), 16u);
        EXPECT_EQ (le (b + 20, 2), 1u);
        EXPECT_EQ (le (b + 22, 2), 1u);
        EXPECT_EQ (le (b + 24, 4), 48000u);
        // The header's derived fields have to agree with the basic ones: one channel of 24 bits is
        // 3 bytes per frame, and 48000 frames of 3 bytes are 144000 bytes per second.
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
            // Compares signed values, so the peak found is the largest positive sample; a deeper
            // negative one would not count. Among equal samples the first wins.
            if (v > sampleAt (b, peakIndex))
                peakIndex = i;
            if (i < 4)
            {
                // Samples 0 to 3 may differ from zero by at most 8 steps of the 24-bit scale.
                EXPECT_LE (std::abs (v), 8.0 / 8388608.0) << "sample " << i;
            }
            if (i >= 1967)
            {
                // The last 81 samples must have died away, to below about 84 steps of the 24-bit
                // scale, so that the end of the IR does not click.
                EXPECT_LT (std::abs (v), 1e-5) << "sample " << i;
            }
        }
        EXPECT_GE (peakIndex, 8);
        EXPECT_LE (peakIndex, 10);
        EXPECT_GE (sampleAt (b, peakIndex), 0.29);
        EXPECT_LE (sampleAt (b, peakIndex), 0.32);
        // Together with the check on samples 0 to 3 this pins the onset: a file shifted later
        // would have silence here too.
        EXPECT_GT (std::abs (sampleAt (b, 4)) + std::abs (sampleAt (b, 5)), 0.0) << "rises from sample 4";
        // The mean is the IR's gain at 0 Hz divided by its length. The limit lets the sum be off
        // by about 17 steps of the 24-bit scale.
        EXPECT_NEAR (sum / 2048.0, 0.0, 1e-9);
        // The root of the summed squares, not an RMS value: there is no division by the 2048
        // samples.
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
        // A 24-bit sample divided by 2 to the power 23 fits a float exactly, so the cast loses
        // nothing and any real difference comes from the decoder.
        for (int i = 0; i < 2048; ++i)
            ASSERT_FLOAT_EQ (ir.buffer.getSample (0, i), (float) sampleAt (b, i));
    }
}

// Figures as a guitarist reads a measured cabinet: 1/6-octave smoothed, against the
// 250 Hz to 1 kHz average.
TEST (StockCabinets, VoicedLikeGuitarCabinets)
{
    // Kept alongside the figures because the pairwise comparison at the end needs the whole
    // curves.
    std::vector<cabinet_test::SmoothedResponse> responses;
    std::vector<cabinet_test::CabinetFigures> figures;
    for (int index = 0; index < 3; ++index)
    {
        responses.emplace_back (stockSamples (index), 48000.0);
        figures.push_back (cabinet_test::measureCabinet (responses.back()));
    }

    // Printed ahead of the checks, so a failing limit can be read next to the figures of all three
    // cabinets.
    std::printf ("%-18s %6s %6s %8s %13s %18s %9s %7s %6s %6s %6s %6s %6s\n", "cabinet", "40 Hz", "60 Hz", "40-80",
                 "low bump", "presence, width", "narrowest", "8 kHz", "top", "body", "vocal", "bright", "air");
    for (int index = 0; index < 3; ++index)
    {
        const auto& f = figures[(size_t) index];
        // The narrowest peak is capped at 9.99 to keep the column's width; the check further down
        // uses the uncapped value.
        std::printf ("%-18s %6.1f %6.1f %5.1f/oc %5.1f @%4.0f Hz %5.1f @%4.0f %4.2f oc %6.2f oc %7.1f %6.1f %6.1f %6.1f %6.1f %6.1f\n",
                     getStockIR (index).displayName.toRawUTF8(), f.at40, f.at60, f.fall40To80, f.lowBumpDb, f.lowBumpHz, f.presenceDb,
                     f.presenceHz, f.presenceOctaves, juce::jmin (f.narrowestPeakOctaves, 9.99), f.at8k, f.topBelowMaximum, f.lowMids, f.upperMids, f.brightness, f.air);
    }

    for (const auto& voicing : voicings)
    {
        const auto& f = figures[(size_t) voicing.index];
        SCOPED_TRACE (getStockIR (voicing.index).displayName);
        // Lows: a roll-off of 12 to 24 dB per octave below about 80 Hz that keeps falling.
        EXPECT_LE (f.at40, -15.0);
        // From 40 to 80 Hz is one octave, so this fall is directly in dB per octave.
        EXPECT_GE (f.fall40To80, 12.0);
        EXPECT_LE (f.fall40To80, 24.0);
        // The fall from 40 to 80 Hz is an overall figure and could hide a flat stretch, hence a
        // separate limit on the shallowest part.
        EXPECT_GE (f.shallowestBelow70, 6.0) << "a shelf below 70 Hz";
        EXPECT_GE (f.lowBumpDb, voicing.lowBumpMinDb);
        EXPECT_LE (f.lowBumpDb, voicing.lowBumpMaxDb);
        EXPECT_GE (f.lowBumpHz, voicing.lowBumpMinHz);
        EXPECT_LE (f.lowBumpHz, voicing.lowBumpMaxHz);
        if (voicing.presenceRegion)
        {
            EXPECT_GE (f.presenceDb, 5.0);
            EXPECT_LE (f.presenceDb, 10.0);
            EXPECT_GE (f.presenceOctaves, 0.5);
        }
        EXPECT_GE (f.narrowestPeakOctaves, 1.0 / 3.0) << "a spike";
        EXPECT_GE (f.topBelowMaximum, 15.0);
    }

    // From here on the cabinets are judged against each other. Each could meet its absolute limits
    // and still lack the character that sets it apart. The indices are those of the stock table.
    const auto& ceramic = figures[0];
    const auto& alnico = figures[1];
    const auto& closed = figures[2];
    // The open ceramic is the brightest and most forward.
    EXPECT_GT (ceramic.brightness, alnico.brightness + 2.0);
    EXPECT_GT (ceramic.brightness, closed.brightness + 2.0);
    EXPECT_GT (ceramic.air, juce::jmax (alnico.air, closed.air) + 2.0);
    // The alnico is smooth and vocal: its softest presence, its voice in 1 to 2 kHz.
    EXPECT_LT (alnico.presenceDb, juce::jmin (ceramic.presenceDb, closed.presenceDb) - 1.0);
    // The alnico's upper mids must exceed its brightness while the ceramic's must fall short of
    // its own, so the two tilt in opposite directions.
    EXPECT_GT (alnico.upperMids, alnico.brightness + 1.0);
    EXPECT_LT (ceramic.upperMids, ceramic.brightness);
    // The closed 4x12 is thick (the most body) and tight (the steepest fall below its bump).
    EXPECT_GT (closed.lowMids, juce::jmax (ceramic.lowMids, alnico.lowMids) + 1.0);
    EXPECT_GT (closed.fall40To80, juce::jmax (ceramic.fall40To80, alnico.fall40To80) + 2.0);

    // Visits each pair once: 0 with 1, 0 with 2, 1 with 2. The comparison covers 80 Hz to 8 kHz.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT (cabinet_test::SmoothedResponse::rmsDifference (responses[(size_t) a], responses[(size_t) b], 80.0, 8000.0), 1.5)
                << getStockIR (a).displayName << " sounds like " << getStockIR (b).displayName;
}
