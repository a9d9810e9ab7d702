// Saving and reopening a project through the VST3 boundary: what the host stores, and what
// a fresh instance makes of it.

#include "HostedState.h"
#include "ParameterTable.h"
#include "SavedStateBytes.h"
#include "UserIRFiles.h"

#include <gtest/gtest.h>

#include <set>

using namespace state_test;

namespace
{
// Asks the parameter for the text of its own current value, in at most 64 characters. The index
// must be a valid host index, since juce::Array gives a null pointer outside its range.
juce::String textOf (juce::AudioPluginInstance& instance, int index)
{
    auto* parameter = instance.getParameters()[index];
    return parameter->getText (parameter->getValue(), 64);
}

// Row i of the table is compared with host parameter i, so a changed parameter order fails here
// too. EXPECT keeps the loop going, and a failure names the row's id.
void expectParameterTexts (juce::AudioPluginInstance& instance, bool otherValues)
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterRows[i];
        EXPECT_EQ (textOf (instance, i).toStdString(), otherValues ? row.otherText : row.defaultText) << row.id;
    }
}

class HostedState : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use `saved`
    // without checking it again.
    void SetUp() override
    {
        saved = loadBuiltPlugin();
        ASSERT_NE (saved, nullptr);
    }

    // Every parameter away from its default, then slot B on the user file: through the
    // boundary a file choice arrives the way a reopened project brings it.
    juce::MemoryBlock saveWithUserFileInB()
    {
        for (int i = 0; i < numParameters; ++i)
            saved->getParameters()[i]->setValueNotifyingHost (parameterRows[i].otherNormalised);

        // The values set above are already in the state being patched, so this restore changes the
        // path and brings the same parameters back. What is returned is the plug-in's own save
        // made afterwards, not the patched bytes.
        restorePluginState (*saved, withRootAttribute (pluginStateOf (*saved), "irBPath",
                                                       files.wav44k().getFullPathName()));
        return pluginStateOf (*saved);
    }

    // Declared before `saved`, so it is destroyed after the instance that was pointed at one of
    // its files.
    UserIRFiles files;
    std::unique_ptr<juce::AudioPluginInstance> saved;
};
} // namespace

TEST_F (HostedState, FreshSaveHasTheFrameworkLayoutOnOneLine)
{
    const auto state = pluginStateOf (*saved);
    const auto decoded = decode (state);
    const auto* bytes = static_cast<const unsigned char*> (state.getData());

    // Nine bytes are the frame alone: four of magic, four of length and the closing zero. Fatal,
    // because the lines below read the first bytes and subtract 9 from an unsigned size.
    ASSERT_GT (state.getSize(), 9u);
    // Spelled out byte by byte so that the stored order is fixed as well: read as a little-endian
    // number these four bytes are 0x21324356.
    EXPECT_EQ (std::vector<unsigned char> (bytes, bytes + 4), (std::vector<unsigned char> { 0x56, 0x43, 0x32, 0x21 }));
    EXPECT_EQ (decoded.magic, stateMagic);
    // The length counts the text alone, without the header or the closing zero: a state of 1009
    // bytes must say 1000.
    EXPECT_EQ ((size_t) decoded.lengthField, state.getSize() - 9);
    EXPECT_EQ ((size_t) decoded.lengthField, decoded.text.getNumBytesAsUTF8());
    EXPECT_TRUE (decoded.zeroTerminated);
    EXPECT_TRUE (decoded.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KESTRUNE_STATE "))
        << decoded.text;
    EXPECT_FALSE (decoded.text.containsAnyOf ("\r\n\t"));
    EXPECT_FALSE (decoded.text.contains ("  "));

    const auto root = rootOf (state);
    ASSERT_NE (root, nullptr);
    // The two paths come first; the settings added later follow them, and code that does not
    // know an attribute ignores it.
    ASSERT_GE (root->getNumAttributes(), 3);
    EXPECT_EQ (root->getAttributeName (0), "irAPath");
    EXPECT_EQ (root->getAttributeName (1), "irBPath");
    EXPECT_EQ (root->getAttributeName (2), "presetName"); // added after the first two: old readers ignore it
    EXPECT_EQ (root->getStringAttribute ("irAPath"), "");
    EXPECT_EQ (root->getStringAttribute ("irBPath"), "");
    EXPECT_EQ (root->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (root->getStringAttribute ("irALevelMatch"), "0");
    EXPECT_EQ (root->getStringAttribute ("irBLevelMatch"), "0");
    EXPECT_EQ (root->getStringAttribute ("editorWidth"), "940");
    EXPECT_EQ (root->getStringAttribute ("editorHeight"), "560");

    // Compared as sets, so the order of the PARAM children is left open while a missing or unknown
    // id fails.
    std::set<juce::String> idsSeen;
    for (auto* param : root->getChildIterator())
    {
        EXPECT_EQ (param->getTagName(), "PARAM");
        ASSERT_EQ (param->getNumAttributes(), 2);
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
        idsSeen.insert (param->getStringAttribute ("id"));
    }
    std::set<juce::String> allIds;
    for (const auto& row : parameterRows)
        allIds.insert (row.id);
    EXPECT_EQ (idsSeen, allIds);
}

TEST_F (HostedState, ReopenedProjectBringsBackEveryParameterAndTheUserFile)
{
    const auto state = saveWithUserFileInB();
    const auto root = rootOf (state);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("irAPath"), "");
    EXPECT_EQ (root->getStringAttribute ("irBPath"), files.wav44k().getFullPathName());

    auto reopened = loadBuiltPlugin();
    ASSERT_NE (reopened, nullptr);
    restorePluginState (*reopened, state);

    expectParameterTexts (*reopened, true);
    // The texts are rounded for display, so the normalised values are compared exactly as well.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (reopened->getParameters()[i]->getValue(), saved->getParameters()[i]->getValue())
            << parameterRows[i].id;

    // Saving the reopened project must give the same bytes, so that saving and reopening again and
    // again cannot make a project drift.
    const auto savedAgain = pluginStateOf (*reopened);
    EXPECT_EQ (savedAgain, state) << decode (savedAgain).text << "\n" << decode (state).text;
}

TEST_F (HostedState, DeletedUserFileFallsBackToTheSavedStockChoice)
{
    const auto state = saveWithUserFileInB();
    ASSERT_TRUE (files.wav44k().deleteFile());

    auto reopened = loadBuiltPlugin();
    ASSERT_NE (reopened, nullptr);
    restorePluginState (*reopened, state);

    // The parameters must survive the loss of the file: slot B's stock choice still reads "4x12
    // Closed Heavy", while the path, which now leads nowhere, is saved as empty.
    expectParameterTexts (*reopened, true);
    const auto root = rootOf (pluginStateOf (*reopened));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("irBPath"), "");
}
