// A project that keeps its sound where its user IR file is gone: the saved state carries a
// copy of each user IR as loaded, a restore takes the file, else the copy, else the stock
// choice, and restoring what already plays leaves the sound alone.

#include "SavedStateBytes.h"

#include "plugin/CleanAmpProcessor.h"
#include "ui/SavedStateInputChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace state_test;

namespace
{
using Slot = amp_dsp::DualIRLoader::Slot;
using Origin = amp_dsp::IRSourceOrigin;

// A sine that fades by a factor of e each 250 samples, so 1500 samples end near 0.0025. The same
// arguments give the same samples, which lets tests write an identical file again. The second
// channel runs 7 samples ahead, so stereo differs from mono.
juce::AudioBuffer<float> decayingIR (int numChannels, int numFrames, float wobble)
{
    juce::AudioBuffer<float> ir (numChannels, numFrames);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numFrames; ++i)
            ir.setSample (ch, i, std::exp (-0.004f * (float) i) * std::sin (wobble * (float) (i + 7 * ch)));
    return ir;
}

// Deletes first, because FileOutputStream appends to an existing file. The writer owns the stream
// and completes the WAV when it is destroyed at the end of this function.
void writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& ir, double rate)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        new juce::FileOutputStream (file), rate, (unsigned int) ir.getNumChannels(), 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
}

juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (juce::File (STATE_TEST_DATA_DIR).getChildFile (name).loadFileAsData (bytes)) << name;
    return bytes;
}

/** The fixtures were saved with slot B on this path; tests put the file where they want it. */
const juce::String fixturePath { "/tmp/velmora-fixture/Fixture Cab.wav" };

// Returns the text, not a framed state: a path of another length changes the length field, so
// callers pass the result through wrapText. The path goes in as it is, without XML escaping.
juce::String withPath (const juce::MemoryBlock& state, const juce::String& path)
{
    return decode (state).text.replace ("irBPath=\"" + fixturePath + "\"", "irBPath=\"" + path + "\"");
}

/** The saved text as states were before copies and the settings other features add as root
    attributes (the preset's name, the editor's size, level matching): the two paths stay. */
juce::String withOnlyTheOriginalRootAttributes (const juce::MemoryBlock& state)
{
    // Runs from the last attribute down, since removing one moves those after it. The name is
    // copied, so it outlives the attribute it came from.
    auto root = rootOf (state);
    for (int i = root->getNumAttributes(); --i >= 0;)
        if (const auto name = root->getAttributeName (i); name != "irAPath" && name != "irBPath")
            root->removeAttribute (name);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Must spell the XML just as a save does: the restore test edits a root, wraps it here and then
// expects the plug-in's next save to be equal byte for byte.
juce::MemoryBlock rewrapped (const juce::XmlElement& root)
{
    return wrapText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
}

/** A processor as a DAW's offline bounce runs it: each block first waits for pending loads. */
struct PlayedProcessor
{
    static constexpr int blockSize = 256;
    CleanAmpProcessor processor;

    explicit PlayedProcessor (double sampleRate = 48000.0)
    {
        processor.setNonRealtime (true);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    amp_dsp::DualIRLoader& loader() { return processor.getIRLoader(); }
    // Loads finish on their own time, so this belongs between a request or restore and any
    // question about what a slot holds.
    void settle() { ASSERT_TRUE (loader().waitForPendingLoads (10000)); }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void restore (const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Takes the value in the parameter's own range and converts it for the host call: ir_b_stock
    // 2, the last of three choices, becomes 1.0. The id must exist, as the pointer is used
    // unchecked.
    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.getValueTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Block `index` of a fixed test signal, through the processor. */
    juce::AudioBuffer<float> block (int index)
    {
        // The input depends on `index` alone and runs on across blocks: block 1 starts at sample
        // 256. Two processors given the same indices in the same order therefore hear the same
        // signal. The channels differ in phase, so swapped or merged channels would show.
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = (float) (index * blockSize + i);
                audio.setSample (ch, i, 0.3f * std::sin (0.021f * n) + 0.1f * std::sin (0.37f * n + (float) ch));
            }
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        return audio;
    }

    // Puts all that is known about a slot in one line, so a single comparison covers it. The
    // origin is printed as a number: the tests below expect 1 for the file itself, 3 for its copy
    // and 4 for a missing file.
    std::string describe (Slot slot)
    {
        const auto note = loader().getSourceNote (slot);
        return loader().getDisplayName (slot).toStdString() + ", " + juce::String (loader().getIRSampleRate (slot)).toStdString()
               + " Hz, path \"" + loader().getFilePath (slot).toStdString() + "\", note " + std::to_string ((int) note.origin)
               + " \"" + note.fileName.toStdString() + "\"";
    }
};

// Compares the bits and not the values, so 0.0 and -0.0 count as different. The sizes come from
// `a`; `b` must be at least as large.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

class PortableProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random name keeps tests that run at the same time out of each other's folders.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-portable-" + juce::Uuid().toString());
        folder.createDirectory();
        cab = folder.getChildFile ("Cab.wav");
        // 44.1 kHz, while the stock cabinets report 48000 Hz, so the rate alone tells which of the
        // two a slot is playing.
        writeWav24 (cab, decayingIR (1, 1500, 0.3f), 44100.0);
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Slot B on the user file, A on "4x12 Closed Heavy", B's stock choice "4x12 Closed Heavy". */
    void chooseCabInB (PlayedProcessor& p)
    {
        // Choice 2 is not slot B's default, "1x12 Open Alnico". When a test later finds "4x12
        // Closed Heavy" in B, it must have come from the saved state.
        p.setParameter ("ir_a_stock", 2.0f);
        p.setParameter ("ir_b_stock", 2.0f);
        p.setParameter ("ir_blend", 0.5f);
        p.loader().requestFileIR (Slot::B, cab);
        p.settle();
    }

    juce::File folder, cab;
};

// Returns a copy of the element, so the result stays valid after `root` is gone; callers pass
// roots that are temporaries. Null means that the slot has no copy, which some tests expect.
std::unique_ptr<juce::XmlElement> copyElementOf (const juce::XmlElement& root, const char* slotName)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName() == "EMBEDDED_IR" && child->getStringAttribute ("slot") == slotName)
            return std::make_unique<juce::XmlElement> (*child);
    return nullptr;
}
} // namespace

TEST_F (PortableProject, SaveCarriesTheUserFileAsLoadedAfterTheParameters)
{
    PlayedProcessor p;
    chooseCabInB (p);
    const auto root = rootOf (p.save());
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (root->getStringAttribute ("irBPath"), cab.getFullPathName());
    // The 18 parameters and one copy. Fatal, because the children are then fetched by index.
    ASSERT_EQ (root->getNumChildElements(), 19);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (root->getChildElement (i)->getTagName(), "PARAM");

    const auto* copy = root->getChildElement (18);
    ASSERT_EQ (copy->getTagName(), "EMBEDDED_IR");
    ASSERT_EQ (copy->getNumAttributes(), 4);
    const char* const names[] = { "slot", "fileName", "sha256", "wav" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (copy->getAttributeName (i), names[i]);
    EXPECT_EQ (copy->getStringAttribute ("slot"), "B");
    EXPECT_EQ (copy->getStringAttribute ("fileName"), "Cab.wav");

    juce::MemoryOutputStream wav;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (wav, copy->getStringAttribute ("wav")));
    // The hash covers the decoded WAV bytes, not the base64 text.
    EXPECT_EQ (copy->getStringAttribute ("sha256"), juce::SHA256 (wav.getData(), wav.getDataSize()).toHexString());
    // The stream reads straight from `wav` without copying it, so `wav` has to outlive the reader;
    // it does, being declared first. The last argument has JUCE delete the stream if it cannot be
    // opened as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
        new juce::MemoryInputStream (wav.getData(), wav.getDataSize(), false), true));
    ASSERT_NE (reader, nullptr);
    // The copy has the file's own rate, channels, depth and length, although the processor runs at
    // 48 kHz: it is taken before any conversion to the host's rate.
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->lengthInSamples, 1500);

    // A second user file adds a copy for A, before B's.
    p.loader().requestFileIR (Slot::A, cab);
    // A was loaded after B and still comes first, so the copies are ordered by slot and not by
    // when they were loaded.
    p.settle();
    const auto both = rootOf (p.save());
    ASSERT_EQ (both->getNumChildElements(), 20);
    EXPECT_EQ (both->getChildElement (18)->getStringAttribute ("slot"), "A");
    EXPECT_EQ (both->getChildElement (19)->getStringAttribute ("slot"), "B");
}

TEST_F (PortableProject, RestoreTakesTheFileElseTheCopyElseTheStockChoice)
{
    PlayedProcessor original;
    chooseCabInB (original);
    const auto saved = original.save();
    const auto savedRoot = rootOf (saved);

    // Each edit works on its own copy of the saved root, so the changes of one case do not add up
    // with those of the next.
    const auto edited = [&] (const std::function<void (juce::XmlElement&)>& edit)
    {
        juce::XmlElement root (*savedRoot);
        edit (root);
        return rewrapped (root);
    };
    const auto copyOf = [] (juce::XmlElement& root) { return root.getChildByName ("EMBEDDED_IR"); };

    enum class FileThen { stays, changes, goes };
    // Name and rate together show which source won: "Cab" at 44100 is the file or its copy, "Cab"
    // at 48000 is the changed file, and "4x12 Closed Heavy" at 48000 is the stock choice.
    const struct
    {
        const char* what;
        FileThen file;
        juce::MemoryBlock state;
        std::string name;
        int rate;
        juce::String path;
        Origin origin;
        juce::String noteName;
    } cases[] = {
        { "the file as saved", FileThen::stays, saved, "Cab", 44100, cab.getFullPathName(), Origin::userFile, "Cab.wav" },
        { "the file changed since the save: the file, said so", FileThen::changes, saved, "Cab", 48000,
          cab.getFullPathName(), Origin::userFileChangedSinceSave, "Cab.wav" },
        { "the file gone: the copy, path kept", FileThen::goes, saved, "Cab", 44100, cab.getFullPathName(),
          Origin::embeddedCopy, "Cab.wav" },
        { "saved on another system: the copy, path kept", FileThen::stays,
          edited ([] (juce::XmlElement& root) { root.setAttribute ("irBPath", "C:\\IRs\\Cab.wav"); }), "Cab", 44100,
          "C:\\IRs\\Cab.wav", Origin::embeddedCopy, "Cab.wav" },
        { "the file gone, the copy damaged: the stock choice", FileThen::goes,
          edited ([&] (juce::XmlElement& root)
                  {
                      // Swaps four base64 characters, three bytes from byte 150 on, for four
                      // others. The text stays valid base64 of the same length, so the damage
                      // shows in the decoded bytes and their hash, not in the form.
                      auto* copy = copyOf (root);
                      copy->setAttribute ("wav", copy->getStringAttribute ("wav").replaceSection (200, 4, "AAAA"));
                  }),
          "4x12 Closed Heavy", 48000, "", Origin::missingFile, "Cab.wav" },
        { "the file gone, the copy of another file: the stock choice", FileThen::goes,
          edited ([&] (juce::XmlElement& root) { copyOf (root)->setAttribute ("fileName", "Other.wav"); }),
          "4x12 Closed Heavy", 48000, "", Origin::missingFile, "Cab.wav" },
        { "the file gone, the copy's tag in other case, an unknown child: the stock choice", FileThen::goes,
          edited ([&] (juce::XmlElement& root) { copyOf (root)->setTagName ("Embedded_IR"); }), "4x12 Closed Heavy", 48000,
          "", Origin::missingFile, "Cab.wav" },
        { "the file gone, a state saved before copies: the stock choice", FileThen::goes,
          edited ([] (juce::XmlElement& root) { root.deleteAllChildElementsWithTagName ("EMBEDDED_IR"); }),
          "4x12 Closed Heavy", 48000, "", Origin::missingFile, "Cab.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written again for each case, because the one before may have changed or deleted it. The
        // samples are the same as when `saved` was made, so for the save this counts as the
        // unchanged file.
        writeWav24 (cab, decayingIR (1, 1500, 0.3f), 44100.0);
        if (c.file == FileThen::changes)
            writeWav24 (cab, decayingIR (2, 800, 0.9f), 48000.0);
        if (c.file == FileThen::goes)
        {
            ASSERT_TRUE (cab.deleteFile());
        }

        PlayedProcessor reopened;
        reopened.restore (c.state);
        reopened.settle();
        const auto note = reopened.loader().getSourceNote (Slot::B);
        EXPECT_EQ (reopened.loader().getDisplayName (Slot::B).toStdString(), c.name) << reopened.describe (Slot::B);
        EXPECT_EQ (reopened.loader().getIRSampleRate (Slot::B), c.rate);
        EXPECT_EQ (reopened.loader().getFilePath (Slot::B), c.path);
        EXPECT_EQ (note.origin, c.origin);
        EXPECT_EQ (note.fileName, c.noteName);

        // What a reopened project saves: the copy travels on unchanged; a changed file
        // gives a copy of its new audio; a slot left on its stock choice saves none.
        const auto savedAgain = reopened.save();
        const auto copyAgain = copyElementOf (*rootOf (savedAgain), "B");
        // Equal byte for byte, even for the path from another system, which cannot be opened here
        // but must not be lost.
        if (c.origin == Origin::embeddedCopy)
            EXPECT_EQ (savedAgain, c.state);
        else if (c.origin == Origin::missingFile)
            EXPECT_EQ (copyAgain, nullptr);
        else
        {
            ASSERT_NE (copyAgain, nullptr);
            // Compares two truth values: the hash must be the same as before when the file was
            // unchanged, and must differ when it had changed.
            EXPECT_EQ (copyAgain->getStringAttribute ("sha256") == copyElementOf (*savedRoot, "B")->getStringAttribute ("sha256"),
                       c.origin == Origin::userFile);
        }
    }
}

TEST_F (PortableProject, RestoringWhatPlaysMidPlayLeavesTheOutputBitIdentical)
{
    // Edits nothing: the state goes back in just as the playing processor saved it.
    const auto sameStockChoice = [] (juce::XmlElement&) {};
    // B plays its file, so a different stock choice underneath it must not be heard.
    const auto otherStockChoiceForB = [] (juce::XmlElement& root)
    { root.getChildByAttribute ("id", "ir_b_stock")->setAttribute ("value", 0.0); };
    const auto noCopies = [] (juce::XmlElement& root) { root.deleteAllChildElementsWithTagName ("EMBEDDED_IR"); };
    const auto bOnStock = [] (juce::XmlElement& root)
    {
        root.setAttribute ("irBPath", "");
        root.deleteAllChildElementsWithTagName ("EMBEDDED_IR");
    };

    // The two control rows expect a change. They show that the comparison would notice one,
    // without which the rows that expect none would prove little.
    const struct
    {
        const char* what;
        bool fileGoneFirst;
        std::function<void (juce::XmlElement&)> edit;
        bool outputChanges;
        bool levelMatchedB = false;
    } cases[] = {
        { "B on its file, the same state", false, sameStockChoice, false },
        { "B on its file, a state with another unused stock choice for B", false, otherStockChoiceForB, false },
        { "B on its file, a state saved before copies", false, noCopies, false },
        { "B on the copy of its file, which is gone", true, sameStockChoice, false },
        { "B on its file at a matched level, the same state", false, sameStockChoice, false, true },
        { "control: a state that puts B on its stock cabinet", false, bOnStock, true },
        { "control: a state without B's level matching", false,
          [] (juce::XmlElement& root) { root.setAttribute ("irBLevelMatch", 0); }, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeWav24 (cab, decayingIR (1, 1500, 0.3f), 44100.0);
        // Both are set up and fed alike, but `twin` never gets the restore in mid-play, so any
        // difference between them comes from that restore.
        PlayedProcessor played, twin;
        for (auto* p : { &played, &twin })
        {
            chooseCabInB (*p);
            p->loader().setLevelMatch (Slot::B, c.levelMatchedB);
            p->settle();
        }

        if (c.fileGoneFirst)
        {
            // Saved while the file still exists, so that it holds the copy. Both processors then
            // restore it with the file gone, and the comparison starts with both playing the copy.
            const auto withCopy = played.save();
            ASSERT_TRUE (cab.deleteFile());
            for (auto* p : { &played, &twin })
            {
                p->restore (withCopy);
                p->settle();
            }
            ASSERT_EQ (played.loader().getSourceNote (Slot::B).origin, Origin::embeddedCopy);
        }

        // Taken from the playing processor itself, so apart from the edit it describes exactly
        // what is being heard.
        auto root = rootOf (played.save());
        c.edit (*root);
        const auto state = rewrapped (*root);

        bool allSame = true;
        for (int i = 0; i < 40; ++i)
        {
            // Restored after 15 blocks, with the sound well under way, and with no settle()
            // afterwards: the following 25 blocks cover the restore as it takes effect.
            if (i == 15)
                played.restore (state);
            // The blocks stand before `&& allSame` on purpose. The other way round, the first
            // difference would stop both processors from being played any further.
            allSame = sameBits (played.block (i), twin.block (i)) && allSame;
        }
        EXPECT_EQ (allSame, ! c.outputChanges);
    }
}

TEST_F (PortableProject, StatesSavedBeforeCopiesLoadAsBefore)
{
    {
        SCOPED_TRACE ("the defaults");
        const auto before = fixture ("pre-default.state");
        PlayedProcessor p;
        p.restore (before);
        p.settle();
        // The attributes added since are taken off the new save, and the rest must match the old
        // text character for character.
        EXPECT_EQ (withOnlyTheOriginalRootAttributes (p.save()), decode (before).text);
    }

    const auto before = fixture ("pre-userfile-b.state");
    // These are values in each parameter's own range, so os_factor 2 and ir_b_stock 2 are choice
    // numbers. The latter is the "4x12 Closed Heavy" expected below when the file is missing.
    const auto expectSavedSettings = [] (PlayedProcessor& p)
    {
        auto& tree = p.processor.getValueTree();
        EXPECT_EQ (tree.getRawParameterValue ("clean_volume")->load(), 7.5f);
        EXPECT_EQ (tree.getRawParameterValue ("os_factor")->load(), 2.0f);
        EXPECT_EQ (tree.getRawParameterValue ("ir_blend")->load(), 0.6f);
        EXPECT_EQ (tree.getRawParameterValue ("post_lpf")->load(), 6500.0f);
        EXPECT_EQ (tree.getRawParameterValue ("ir_b_stock")->load(), 2.0f);
    };
    {
        SCOPED_TRACE ("B's file present: the file, and a save adds its copy and nothing else");
        const auto text = withPath (before, cab.getFullPathName());
        PlayedProcessor p;
        p.restore (wrapText (text));
        p.settle();
        expectSavedSettings (p);
        EXPECT_EQ (p.describe (Slot::B), "Cab, 44100 Hz, path \"" + cab.getFullPathName().toStdString() + "\", note 1 \"Cab.wav\"");

        // Once the copy is known to be there it is removed, and what remains must be the old text:
        // the copy is the one thing a save adds among the children.
        auto savedAgain = rootOf (p.save());
        ASSERT_NE (copyElementOf (*savedAgain, "B"), nullptr);
        savedAgain->deleteAllChildElementsWithTagName ("EMBEDDED_IR");
        EXPECT_EQ (withOnlyTheOriginalRootAttributes (rewrapped (*savedAgain)), text);
    }
    {
        SCOPED_TRACE ("B's file missing: the stock choice, as before");
        // Nothing was written at this path in the test's own folder, so the file is missing
        // whatever the machine has elsewhere.
        const auto text = withPath (before, folder.getChildFile ("Fixture Cab.wav").getFullPathName());
        PlayedProcessor p;
        p.restore (wrapText (text));
        p.settle();
        expectSavedSettings (p);
        EXPECT_EQ (p.describe (Slot::B), "4x12 Closed Heavy, 48000 Hz, path \"\", note 4 \"Fixture Cab.wav\"");
        // The old text with an empty path: the lost file changes that attribute and none of the
        // parameters.
        EXPECT_EQ (withOnlyTheOriginalRootAttributes (p.save()), withPath (before, ""));
    }
}

TEST_F (PortableProject, AStateWithCopiesPassesTheChecksEarlierCodeMakesWhichCarryItsCopy)
{
    // Earlier code ran these checks, kept unknown children in its parameter tree and saved
    // the tree back: the copy comes back from that untouched.
    const auto state = fixture ("embedded-userfile-b.state");
    // Works on the raw bytes, so it comes before the parse that it is meant to guard.
    ASSERT_TRUE (amp_ui::isSafeToParse (state.getData(), (int) state.getSize()));
    const auto root = rootOf (state);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (amp_ui::hasUniqueAttributeNames (*root));
    // Through a ValueTree and back, as when the state is kept in a parameter tree. The `false` in
    // the comparison makes the order of attributes count too.
    const auto carried = juce::ValueTree::fromXml (*root).createXml();
    EXPECT_TRUE (carried->isEquivalentTo (root.get(), false));
    ASSERT_NE (copyElementOf (*carried, "B"), nullptr);

    // And this code plays the copy where the file is missing.
    PlayedProcessor p;
    // The folder changes but the file name stays "Fixture Cab.wav". It has to, since a copy whose
    // name differs from the path's file name is not used, as the restore test shows.
    p.restore (wrapText (withPath (state, folder.getChildFile ("Fixture Cab.wav").getFullPathName())));
    p.settle();
    EXPECT_EQ (p.describe (Slot::B), "Fixture Cab, 44100 Hz, path \"" + folder.getChildFile ("Fixture Cab.wav").getFullPathName().toStdString()
                                         + "\", note 3 \"Fixture Cab.wav\"");
}

TEST_F (PortableProject, TheLongestStereoCopyAt96kHzPassesTheStateChecks)
{
    const auto big = folder.getChildFile ("Big Cab.wav");
    writeWav24 (big, decayingIR (2, 5 * 96000, 0.05f), 96000.0); // five seconds: two are kept

    // At the file's own rate, so that no conversion takes the time.
    PlayedProcessor original (96000.0);
    // Five stereo seconds go in, more than is kept, so the copy in the state is as long as one can
    // get at this rate.
    original.loader().requestFileIR (Slot::B, big);
    original.settle();
    const auto state = original.save();
    ASSERT_TRUE (big.deleteFile());

    EXPECT_TRUE (amp_ui::isSafeToParse (state.getData(), (int) state.getSize()));
    // Two seconds of 96000 frames, 6 bytes each for two 24-bit channels, grow by 4/3 in base64:
    // 1,536,000 bytes. A larger state shows that the copy was not shortened to get through the
    // checks.
    EXPECT_GT (state.getSize(), (size_t) (2 * 96000 * 6 * 4 / 3));

    PlayedProcessor reopened (96000.0);
    reopened.restore (state);
    reopened.settle();
    EXPECT_EQ (reopened.loader().getSourceNote (Slot::B).origin, Origin::embeddedCopy);
    EXPECT_EQ (reopened.loader().getIRSampleRate (Slot::B), 96000);
}

TEST_F (PortableProject, TheCopyKeepsPlayingWhenTheHostChangesRate)
{
    PlayedProcessor original;
    chooseCabInB (original);
    const auto state = original.save();
    ASSERT_TRUE (cab.deleteFile());

    PlayedProcessor reopened;
    reopened.restore (state);
    reopened.settle();
    // The processor was prepared at 48 kHz when it was made, so this is a real change of rate with
    // the copy already in place. It starts new work on the IR, hence the second settle().
    reopened.processor.prepareToPlay (44100.0, PlayedProcessor::blockSize);
    reopened.settle();

    EXPECT_EQ (reopened.describe (Slot::B), "Cab, 44100 Hz, path \"" + cab.getFullPathName().toStdString() + "\", note 3 \"Cab.wav\"");
    // The copy in the save is still the original audio, not the version converted for the new
    // rate, so the bytes do not change.
    EXPECT_EQ (reopened.save(), state);

    // It sounds as the file itself does after the same change: the copy was built again.
    writeWav24 (cab, decayingIR (1, 1500, 0.3f), 44100.0);
    // Goes through the same steps, 48 kHz first and then 44.1 kHz, so both processors have the
    // same history and the source of the IR is what differs.
    PlayedProcessor withFile;
    chooseCabInB (withFile);
    withFile.processor.prepareToPlay (44100.0, PlayedProcessor::blockSize);
    withFile.settle();
    bool allSame = true;
    // The blocks are played before `allSame` is looked at, so both processors stay in step for all
    // 20 blocks even after a difference.
    for (int i = 0; i < 20; ++i)
        allSame = sameBits (reopened.block (i), withFile.block (i)) && allSame;
    EXPECT_TRUE (allSame);
}
