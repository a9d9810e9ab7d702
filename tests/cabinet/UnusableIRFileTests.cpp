// User IR files that are there but cannot be used (not a WAV, a FIFO, a device, absurd
// levels or rates): a restored slot falls back as for a missing file whichever comes first,
// restore or prepare, a file chosen while playing leaves what plays alone, and the slot's
// note says why.
#include "dsp/cabinet/EmbeddedIR.h"
#include "dsp/cabinet/IRDecoder.h"
#include "support/LoaderHarness.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace amp_dsp;
using namespace cabinet_test;

namespace
{
// `make` creates the file in the folder it is given and returns it. `problem` is the exact text
// expected in the slot's note, so a change of wording in the loader has to be made here as well.
struct UnusableFile
{
    const char* what;
    std::function<juce::File (const TempFolder&)> make;
    const char* problem;
};

// Nobody opens it for writing, so a loader that simply opened it for reading would block. The
// expected note shows that it is refused for its type instead.
juce::File fifo (const TempFolder& folder)
{
    const auto file = folder.file ("x.wav");
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
    return file;
}

// The name ends in .wav and the link leads to a device that yields zeros without end, so neither
// the name nor reading to the end of the file will do as a check.
juce::File linkToZero (const TempFolder& folder)
{
    const auto file = folder.file ("zero.wav");
    EXPECT_EQ (::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()), 0);
    return file;
}

// The sign changes with each sample, so the peak is exactly full scale and the energy equals the
// number of samples.
std::vector<std::vector<float>> squareWave (int numSamples)
{
    std::vector<float> ir ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        ir[(size_t) i] = i % 2 == 0 ? 1.0f : -1.0f;
    return { ir };
}

// The levels in the notes follow from the samples. A peak of 1e6 is 20 * log10 (1e6) = 120 dB, and
// 3e38 gives 769.5 dB; that value still fits a float, but its square does not. The square wave's
// peak is just 0 dBFS, so it must be caught by its energy: 10 * log10 (96000) = 49.8 dB.
const UnusableFile unusableFiles[] = {
    { "an empty file", [] (const TempFolder& f)
      {
          const auto file = f.file ("empty.wav");
          EXPECT_TRUE (file.create()); // writing no data would delete it
          return file;
      },
      "unreadable (not a WAV file)" },
    { "text named .wav", [] (const TempFolder& f) { return writeFile (f.file ("notes.wav"), { 'n', 'o', 't', 'e', 's', '\n' }); },
      "unreadable (not a WAV file)" },
    { "a WAV cut inside its format chunk", [] (const TempFolder& f)
      {
          auto bytes = floatWav ({ impulse (0.5f) });
          // The RIFF header takes 12 bytes and a chunk's header 8, so 30 bytes end 10 bytes into
          // the format data. The file still announces itself as a WAV, hence "damaged" and not
          // "not a WAV file".
          bytes.resize (30);
          return writeFile (f.file ("cut.wav"), bytes);
      },
      "unreadable (damaged or unsupported WAV)" },
    { "a FIFO nobody writes", fifo, "unreadable (not a regular file)" },
    { "a link to /dev/zero", linkToZero, "unreadable (not a regular file)" },
    { "a WAV at 1 Hz", [] (const TempFolder& f) { return writeFile (f.file ("slow.wav"), floatWav ({ impulse (0.5f) }, 1)); },
      "unreadable (a rate of 1 Hz)" },
    { "float samples of a million", [] (const TempFolder& f) { return writeFile (f.file ("loud.wav"), floatWav ({ impulse (1.0e6f) })); },
      "too loud (peak +120.0 dBFS)" },
    { "float samples of 3e38", [] (const TempFolder& f) { return writeFile (f.file ("huge.wav"), floatWav ({ impulse (3.0e38f) })); },
      "too loud (peak +769.5 dBFS)" },
    { "two seconds of a full-scale square wave", [] (const TempFolder& f)
      { return writeFile (f.file ("square.wav"), floatWav (squareWave (96000))); },
      "too loud (energy +49.8 dB)" },
};

// Fixed length, seed and block size, so the outputs of two loaders can be compared sample by
// sample.
juce::AudioBuffer<float> runNoise (DualIRLoader& loader)
{
    return processInBlocks (loader, noiseSignal (2, 4096, 7), 512);
}

// Exact equality, with no tolerance: both loaders are expected to run the same IR over the same
// noise. The loops follow the size of `expected`, so `actual` must be at least as large.
void expectSameOutput (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}

/** What slot B (blend 1) sounds like with only these requests made, prepared at 48 kHz. */
juce::AudioBuffer<float> referenceOutput (const std::function<void (DualIRLoader&)>& request)
{
    // A new loader for each reference, so that nothing but the given request can influence it. The
    // request comes before prepare, whichever order the test itself uses.
    DualIRLoader loader;
    loader.setBlend (1.0f);
    request (loader);
    loader.prepare ({ 48000.0, 512, 2 });
    EXPECT_TRUE (loader.waitForPendingLoads (20000));
    return runNoise (loader);
}

// The IR is silent but for sample 5, so the slot plays its input scaled by `gain` and five samples
// late, easy to tell from a stock cabinet.
std::shared_ptr<const EmbeddedIR> copyOfImpulse (float gain, const juce::String& fileName)
{
    juce::AudioBuffer<float> ir (1, 32);
    ir.clear();
    ir.setSample (0, 5, gain);
    return makeEmbeddedIR (ir, 48000.0, fileName);
}

// Says whether the slot is restored before the loader has a sample rate, or after it has been
// prepared and has loaded something else.
enum class Order { restoreThenPrepare, prepareThenRestore };
} // namespace

TEST (UnusableIRFile, ARestoredSlotFallsBackAsForAMissingFileInEitherOrder)
{
    const auto stockFallback = referenceOutput ([] (DualIRLoader& l) { l.requestStockIR (Slot::B, 1); });

    // Nine files, two orders, with and without a copy: 36 cases.
    for (const auto& file : unusableFiles)
        for (const auto order : { Order::restoreThenPrepare, Order::prepareThenRestore })
            for (const auto withCopy : { false, true })
            {
                SCOPED_TRACE (std::string (file.what) + (order == Order::restoreThenPrepare ? ", restored before prepare" : ", restored after prepare")
                              + (withCopy ? ", with a copy" : ""));
                // New for each case, because the file names repeat and neither mkfifo nor symlink
                // will replace an existing file.
                TempFolder folder;
                const auto path = file.make (folder).getFullPathName();
                // The copy carries the file's name, as a save made while the file was good.
                const auto copy = withCopy ? copyOfImpulse (0.3f, fileNameOfPath (path)) : nullptr;
                // The third value is null in the cases without a copy. The last one is the stock
                // cabinet to fall back to.
                const DualIRLoader::SavedSource source { path, true, copy, 1 };

                DualIRLoader loader;
                loader.setBlend (1.0f);
                // Cabinet 2 differs from the fallback, cabinet 1, so a slot that wrongly kept its
                // earlier sound would not pass for one that fell back.
                loader.requestStockIR (Slot::B, 2); // what a reused instance played before
                if (order == Order::restoreThenPrepare)
                    loader.restoreSource (Slot::B, source);
                loader.prepare ({ 48000.0, 512, 2 });
                if (order == Order::prepareThenRestore)
                {
                    // Lets cabinet 2 finish loading first, so the restore really replaces a sound
                    // that is in place.
                    ASSERT_TRUE (loader.waitForPendingLoads (20000));
                    loader.restoreSource (Slot::B, source);
                }
                ASSERT_TRUE (loader.waitForPendingLoads (20000));

                const auto note = loader.getSourceNote (Slot::B);
                EXPECT_EQ (note.fileName, fileNameOfPath (path));
                EXPECT_EQ (note.problem, juce::String (file.problem));
                if (withCopy)
                {
                    EXPECT_EQ (note.origin, IRSourceOrigin::embeddedCopy);
                    EXPECT_EQ (loader.getFilePath (Slot::B), path) << "the project keeps its file and copy";
                    // Compares the pointers: the slot must hold the very copy it was given, not a
                    // newly encoded one.
                    EXPECT_EQ (loader.getEmbeddedIR (Slot::B), copy);
                    // The reference restores the same copy under the same file name from a path
                    // that does not exist, so an unusable file has to sound exactly like a missing
                    // one.
                    const auto expected = referenceOutput ([&] (DualIRLoader& l)
                                                           { l.restoreSource (Slot::B, { "/gone/" + fileNameOfPath (path), false, copy, 1 }); });
                    expectSameOutput (runNoise (loader), expected);
                }
                else
                {
                    EXPECT_EQ (note.origin, IRSourceOrigin::missingFile);
                    EXPECT_EQ (loader.getDisplayName (Slot::B), "1x12 Open Alnico");
                    // Unlike the case with a copy, the path is dropped, since the slot now plays a
                    // stock cabinet.
                    EXPECT_EQ (loader.getFilePath (Slot::B), "") << "as for a missing file";
                    expectSameOutput (runNoise (loader), stockFallback);
                }
            }
}

TEST (UnusableIRFile, AFileChosenWhilePlayingLeavesWhatPlaysAndItsCopy)
{
    for (const auto& file : unusableFiles)
    {
        SCOPED_TRACE (file.what);
        LoaderHarness h;
        h.loader.setBlend (1.0f);
        h.loadFile (Slot::B, "Old Cab", { impulse (0.5f) });
        h.prepare();
        h.settle();
        // Taken before the bad request, to be compared by address afterwards.
        const auto playingCopy = h.loader.getEmbeddedIR (Slot::B);

        const auto bad = file.make (h.folder);
        h.loader.requestFileIR (Slot::B, bad);
        h.settle();

        const auto note = h.loader.getSourceNote (Slot::B);
        EXPECT_EQ (note.fileName, bad.getFileName());
        EXPECT_EQ (note.problem, juce::String (file.problem));
        // The note names the refused file while path, name and copy still belong to the one that
        // plays. These must not be mixed, or a save would pair one file's path with another's
        // sound.
        EXPECT_EQ (h.loader.getFilePath (Slot::B), h.folder.file ("Old Cab.wav").getFullPathName());
        EXPECT_EQ (h.loader.getDisplayName (Slot::B), "Old Cab");
        EXPECT_EQ (h.loader.getEmbeddedIR (Slot::B), playingCopy);
        const auto after = runNoise (h.loader);
        // The old IR is an impulse of 0.5, so the output must be half the input with no delay.
        // Using the same seed again reproduces that input.
        for (int i = 0; i < after.getNumSamples(); ++i)
            ASSERT_NEAR (after.getSample (0, i), 0.5f * noiseSignal (2, 4096, 7).getSample (0, i), 1e-6) << i;
    }
}

TEST (UnusableIRFile, AFileChosenBeforeAnythingPlayedGivesTheStockCabinetAskedFor)
{
    LoaderHarness h;
    h.loader.setBlend (1.0f);
    // Two requests for the same slot before prepare: the second fails, and the first must still
    // count although it has not played.
    h.loader.requestStockIR (Slot::B, 1);
    h.loader.requestFileIR (Slot::B, writeFile (h.folder.file ("notes.wav"), { 'x' }));
    h.prepare();
    h.settle();

    EXPECT_EQ (h.loader.getDisplayName (Slot::B), "1x12 Open Alnico");
    EXPECT_EQ (h.loader.getSourceNote (Slot::B).problem, "unreadable (not a WAV file)");
    expectSameOutput (runNoise (h.loader), referenceOutput ([] (DualIRLoader& l) { l.requestStockIR (Slot::B, 1); }));
}

TEST (UnusableIRFile, ARestoredCopyKeepsOnlyWhatPlays)
{
    // An older save, or another program's, may carry a copy longer than the two seconds played.
    juce::AudioBuffer<float> longIR (1, 5 * 44100);
    // Five seconds of decay, with one positive sample followed by two negative ones at half the
    // level. The signal is still about 0.0006 in size at the two-second mark, so the last sample
    // kept is not just a zero.
    for (int i = 0; i < longIR.getNumSamples(); ++i)
        longIR.setSample (0, i, 0.1f * std::exp (-i / 20000.0f) * (i % 3 == 0 ? 1.0f : -0.5f));
    const auto longCopy = makeEmbeddedIR (longIR, 44100.0, "Hall.wav");

    LoaderHarness h;
    h.loader.restoreSource (Slot::B, { "/gone/Hall.wav", false, longCopy, 0 });
    h.prepare();
    h.settle();

    EXPECT_EQ (h.loader.getSourceNote (Slot::B).origin, IRSourceOrigin::embeddedCopy);
    const auto saved = h.loader.getEmbeddedIR (Slot::B);
    // Fatal, because the pointer is dereferenced below.
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->fileName, "Hall.wav");
    LoadedIR decoded;
    ASSERT_TRUE (decodeEmbeddedIR (*saved, decoded));
    // Two seconds at the copy's own 44.1 kHz, which is 88200 samples; at the loader's 48 kHz it
    // would be 96000. The saved copy is thus shortened but not resampled.
    EXPECT_EQ (decoded.buffer.getNumSamples(), 2 * 44100);
    // The saved copy already fits, so decoding it has nothing left to cut and a further save need
    // not shorten it again.
    EXPECT_FALSE (decoded.cutToPlayingLength);
    // The last sample kept must equal the original exactly, which rules out a fade at the cut and
    // a loss of precision in storing.
    EXPECT_EQ (decoded.buffer.getSample (0, 88199), longIR.getSample (0, 88199));

    // A copy of exactly what plays is saved as it came.
    h.loader.restoreSource (Slot::A, { "/gone/Short.wav", false, copyOfImpulse (0.3f, "Short.wav"), 0 });
    // Read right after the restore and again once the load has settled. The same address both
    // times shows that loading did not replace the copy.
    const auto shortCopy = h.loader.getEmbeddedIR (Slot::A);
    h.settle();
    EXPECT_EQ (h.loader.getEmbeddedIR (Slot::A), shortCopy);
}
