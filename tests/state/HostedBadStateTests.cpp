// Data a host might hand back that no save of this plug-in produced: refused outright, or
// applied with the outcome each case names.

#include "HostedState.h"
#include "MalformedStates.h"
#include "ParameterTable.h"
#include "SavedStateBytes.h"
#include "UserIRFiles.h"

#include <gtest/gtest.h>

using namespace state_test;

namespace
{
// Loads the built plug-in for each test and leaves it with its parameters moved and a user file in
// slot B. A state that is applied then shows up as a change, and one that is refused leaves
// everythingChanged in place.
class HostedBadState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = loadBuiltPlugin();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // instance without checking it.
        ASSERT_NE (instance, nullptr);
        // Read before anything is moved, so this is the save of an untouched instance; the edited
        // states start from it.
        freshRoot = rootOf (pluginStateOf (*instance));
        ASSERT_NE (freshRoot, nullptr);

        // Row i of the table must describe host parameter i, since both are reached by the same
        // index.
        for (int i = 0; i < numParameters; ++i)
            instance->getParameters()[i]->setValueNotifyingHost (parameterRows[i].otherNormalised);
        // The path is an attribute of the state's root and not a parameter, so it has to go in
        // through a restore.
        restorePluginState (*instance, withRootAttribute (pluginStateOf (*instance), "irBPath",
                                                          files.wav44k().getFullPathName()));
        // Read back from the plug-in instead of keeping the block restored above, so that later
        // comparisons set one save against another.
        everythingChanged = pluginStateOf (*instance);
    }

    // The current value as the plug-in displays it, which is what the expected texts in the tables
    // are written in.
    juce::String textOf (const char* id)
    {
        auto* parameter = instance->getParameters()[hostIndexOf (id)];
        return parameter->getText (parameter->getValue(), 64);
    }

    /** A fresh save's XML with `edit` applied, wrapped as a save wraps it. */
    template <typename Edit>
    juce::MemoryBlock freshStateWith (Edit&& edit) const
    {
        // A copy, so that an edit made for one case does not reach the next.
        juce::XmlElement root (*freshRoot);
        edit (root);
        return wrapText (root.toString (juce::XmlElement::TextFormat().singleLine()));
    }

    // Declared before the instance, so the files are still there when the plug-in is destroyed.
    UserIRFiles files;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::XmlElement> freshRoot;
    juce::MemoryBlock everythingChanged;
};

// Finds a child by id whatever its tag, and gives null when there is none. setParam uses the
// result unchecked, so its id must be in the save.
juce::XmlElement* paramChild (juce::XmlElement& root, const char* id)
{
    return root.getChildByAttribute ("id", id);
}

void setParam (juce::XmlElement& root, const char* id, const juce::String& value)
{
    paramChild (root, id)->setAttribute ("value", value);
}
} // namespace

TEST_F (HostedBadState, MalformedDataChangesNothing)
{
    const auto applicable = freshStateWith ([] (juce::XmlElement&) {});

    // Nothing is put back between the cases: a refused state leaves the instance as it was. If one
    // were applied, the cases after it could fail as well.
    for (const auto& malformed : malformedStates (applicable))
    {
        restorePluginState (*instance, malformed.data);
        // Compares whole saves byte for byte, so a change to any stored item counts, while the
        // text below looks at the live parameter.
        EXPECT_EQ (pluginStateOf (*instance), everythingChanged) << malformed.what;
        EXPECT_EQ (textOf ("clean_volume").toStdString(), "5.00") << malformed.what;
    }

    // The valid state itself would have changed everything back.
    restorePluginState (*instance, applicable);
    EXPECT_EQ (textOf ("clean_volume").toStdString(), "4.20");
}

TEST_F (HostedBadState, OddStructureHasTheseOutcomes)
{
    struct Expected
    {
        const char* id;
        const char* text;
    };
    const struct
    {
        const char* what;
        juce::MemoryBlock state;
        std::vector<Expected> expected;
    } cases[] = {
        { "length field beyond the data is cut to the data",
          withLengthField (freshStateWith ([] (auto& r) { setParam (r, "clean_volume", "7.5"); }), 1u << 30),
          { { "clean_volume", "7.50" } } },
        { "unknown children are passed over",
          freshStateWith ([] (auto& r) {
              r.createNewChildElement ("FUTURE_SECTION")->setAttribute ("mode", "3");
              // The right tag with an id the plug-in does not have, unlike the section above,
              // whose tag is foreign too.
              auto* unknown = r.createNewChildElement ("PARAM");
              unknown->setAttribute ("id", "clean_sparkle");
              unknown->setAttribute ("value", "9");
              // Moved off its default of 5.00 to show that the rest of the state is still applied.
              setParam (r, "clean_bass", "1");
          }),
          { { "clean_bass", "1.00" }, { "clean_volume", "4.20" } } },
        { "missing parameters take their defaults",
          freshStateWith ([] (auto& r) {
              for (auto* child = r.getFirstChildElement(); child != nullptr;)
              {
                  // Fetched before the removal, which deletes the child and its link to the next
                  // one.
                  auto* next = child->getNextElement();
                  if (child->getStringAttribute ("id") != "clean_treble")
                      r.removeChildElement (child, true);
                  child = next;
              }
              setParam (r, "clean_treble", "3");
          }),
          { { "clean_treble", "3.00" }, { "clean_volume", "4.20" }, { "os_factor", "4x" },
            { "ir_b_stock", "1x12 Open Alnico" }, { "cab_bypass", "Off" }, { "post_lpf", "12000" } } },
        { "no PARAM children at all: every parameter at its default",
          freshStateWith ([] (auto& r) { r.deleteAllChildElements(); }),
          { { "clean_volume", "4.20" }, { "gate_threshold", "-80.0" }, { "ir_a_stock", "1x12 Open Ceramic" } } },
        { "a PARAM without a value takes the default",
          freshStateWith ([] (auto& r) { paramChild (r, "clean_bass")->removeAttribute ("value"); }),
          { { "clean_bass", "5.00" } } },
    };

    for (const auto& c : cases)
    {
        // Starts each case away from the defaults. From a fresh instance, "takes its default"
        // would pass even if the restore did not touch the parameter.
        restorePluginState (*instance, everythingChanged);
        restorePluginState (*instance, c.state);
        for (const auto& e : c.expected)
            EXPECT_EQ (textOf (e.id).toStdString(), e.text) << c.what << ": " << e.id;
    }
}

TEST_F (HostedBadState, StoredValueTextsAreReadThisWay)
{
    // `stored` goes into the value attribute as it stands, and `shown` is the text displayed
    // afterwards. Infinities are clamped while a NaN takes the default: post_hpf shows 40.0 for
    // "-inf" but 80.0 for "-nan". Text that is no number reads as 0, not as the default, so "loud"
    // gives 0.00 and "nan" 4.20. Choices round to the nearest index: 1.6 selects entry 2, not
    // entry 1.
    const struct
    {
        const char* what;
        const char* id;
        const char* stored;
        const char* shown;
    } cases[] = {
        { "above the range: clamped", "clean_volume", "25", "10.00" },
        { "below the range: clamped", "input_gain", "-100", "-24.0" },
        { "choice index above the list", "os_factor", "7", "8x" },
        { "negative choice index", "ir_a_stock", "-3", "1x12 Open Ceramic" },
        { "switch value above 1", "cab_bypass", "5", "On" },
        { "far above a skewed range", "post_lpf", "1e9", "18000" },
        { "minus infinity", "post_hpf", "-inf", "40.0" },
        { "infinity", "ir_blend", "inf", "1.000" },
        { "between steps: the nearest step", "clean_volume", "7.33", "7.35" },
        { "choice index between entries: the nearest", "ir_b_stock", "1.6", "4x12 Closed Heavy" },
        { "switch value below one half", "ir_phase_invert", "0.4", "Off" },
        { "not a number at all: 0", "clean_volume", "loud", "0.00" },
        { "a number, then words: the number", "clean_reverb", "6.5 please", "6.50" },
        { "empty: 0", "os_mode", "", "IIR (Min-Phase)" },
        { "a number, then letters: the number", "output_level", "12abc", "12.0" },
        { "\"nan\": the default", "clean_volume", "nan", "4.20" },
        { "\"NaN\" for a choice: the default", "ir_a_stock", "NaN", "1x12 Open Ceramic" },
        { "\"-nan\": the default", "post_hpf", "-nan", "80.0" },
    };

    for (const auto& c : cases)
    {
        restorePluginState (*instance, everythingChanged);
        restorePluginState (*instance, freshStateWith ([&] (auto& r) { setParam (r, c.id, c.stored); }));
        EXPECT_EQ (textOf (c.id).toStdString(), c.shown) << c.what << ": " << c.id << " = \"" << c.stored << "\"";
    }
}

// A section this plug-in does not know must survive a restore and a save, so that data it cannot
// read is not lost on the way.
TEST_F (HostedBadState, UnknownChildrenAreCarriedIntoTheNextSave)
{
    restorePluginState (*instance, freshStateWith ([] (auto& r) {
                            r.createNewChildElement ("FUTURE_SECTION")->setAttribute ("mode", "3");
                        }));

    const auto root = rootOf (pluginStateOf (*instance));
    ASSERT_NE (root, nullptr);
    auto* future = root->getChildByName ("FUTURE_SECTION");
    ASSERT_NE (future, nullptr);
    EXPECT_EQ (future->getStringAttribute ("mode"), "3");
}

TEST_F (HostedBadState, SaveAfterAStateWithGapsStatesEveryValue)
{
    // clean_bass and ir_blend at their defaults first, so the restore below moves neither.
    restorePluginState (*instance, freshStateWith ([] (auto& r) { setParam (r, "ir_blend", "1"); }));
    // One value is missing and one is out of range. 4.5 is clamped to 1, which ir_blend already
    // holds, so no parameter changes; the save must still state 1.0 and not repeat the 4.5.
    restorePluginState (*instance, freshStateWith ([] (auto& r) {
                            r.removeChildElement (paramChild (r, "clean_bass"), true);
                            setParam (r, "ir_blend", "4.5");
                        }));

    const auto root = rootOf (pluginStateOf (*instance));
    ASSERT_NE (root, nullptr);
    // Looks at each child, so one saved with an id but no value is reported by name.
    for (auto* param : root->getChildIterator())
        EXPECT_TRUE (param->hasAttribute ("value")) << param->getStringAttribute ("id");
    EXPECT_EQ (paramChild (*root, "clean_bass")->getDoubleAttribute ("value"), 5.0);
    EXPECT_EQ (paramChild (*root, "ir_blend")->getDoubleAttribute ("value"), 1.0);
}
