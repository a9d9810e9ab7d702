// The editor at other sizes: one scale for every control, a fixed aspect ratio, the host's
// display scale on top, and the size kept in the saved state.

#include "EditorFixture.h"
#include "ui/EditorScale.h"

#include <limits>
#include <map>

namespace editor_test
{
namespace
{
    bool isScaledContent (const amp_ui::AmpEditorBase& editor, const juce::Component& child)
    {
        return &child != editor.resizableCorner.get() && dynamic_cast<const juce::TooltipWindow*> (&child) == nullptr;
    }

    float meanDifference (const juce::Image& a, const juce::Image& b)
    {
        double total = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                         + std::abs (p.getBlue() - q.getBlue());
            }
        return (float) (total / (3.0 * a.getWidth() * a.getHeight()));
    }
} // namespace

class EditorScaling : public EditorFixture
{
protected:
    /** Every scaled child's rectangle in the editor's coordinates, by component and ID. */
    std::map<juce::Component*, juce::Rectangle<int>> rectanglesInEditor()
    {
        std::map<juce::Component*, juce::Rectangle<int>> rectangles;
        for (auto* child : editor->getChildren())
            if (isScaledContent (ampEditor(), *child))
                rectangles[child] = child->getBoundsInParent();
        return rectangles;
    }
};

TEST_F (EditorScaling, EveryControlIsItsRectangleAt100PercentScaled)
{
    const auto atFullSize = rectanglesInEditor();
    ASSERT_GT (atFullSize.size(), 40u);

    for (const auto scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        editor->setSize (juce::roundToInt (940 * scale), juce::roundToInt (560 * scale));
        EXPECT_FLOAT_EQ (ampEditor().getContentScale(), scale);

        for (const auto& [child, full] : atFullSize)
        {
            const auto scaled = child->getBoundsInParent();
            const auto id = child->getComponentID() + " at " + juce::String (scale);
            EXPECT_NEAR (scaled.getX(), (float) full.getX() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getY(), (float) full.getY() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getRight(), (float) full.getRight() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getBottom(), (float) full.getBottom() * scale, 1.0f) << id;
            // Laid out at 100 % whatever the size: the transform does the rest.
            EXPECT_EQ (child->getBounds(), full) << id;
        }
    }
}

TEST_F (EditorScaling, AFreeSizeFromTheHostKeepsTheAspectRatioWithinTheLimits)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    const juce::Rectangle<int> asked[] = { { 0, 0, 1500, 700 }, { 0, 0, 1000, 900 }, { 0, 0, 4000, 3000 }, { 0, 0, 300, 200 } };
    for (const auto& request : asked)
    {
        editor->setBoundsConstrained (request);
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 940.0 / 560.0, 0.005) << request.toString();
        EXPECT_GE (editor->getWidth(), 705) << request.toString();
        EXPECT_LE (editor->getWidth(), 1880) << request.toString();
        EXPECT_NEAR (ampEditor().getContentScale(), (float) editor->getWidth() / 940.0f, 0.002f) << request.toString();
    }
    editor->setBoundsConstrained ({ 0, 0, 4000, 3000 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1880, 1120));
    editor->setBoundsConstrained ({ 0, 0, 300, 200 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 705, 420));

    // A host that sets a size without asking still sees the content undistorted, at the
    // largest scale that fits.
    editor->setSize (1500, 700);
    EXPECT_FLOAT_EQ (ampEditor().getContentScale(), 1.25f);
    EXPECT_EQ (control<juce::Component> ("os_mode").getBoundsInParent(), juce::Rectangle<int> (935, 12, 215, 33));
}

TEST_F (EditorScaling, TheSizeSurvivesSaveAndRestoreAndOpensTheNextEditor)
{
    editor->setSize (1175, 700); // fits the test screen with the host's frame
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    CleanAmpProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (restored.getEditorScale(), 1.25f);

    std::unique_ptr<juce::AudioProcessorEditor> reopened (restored.createEditorIfNeeded());
    EXPECT_EQ (reopened->getWidth(), 1175);
    EXPECT_EQ (reopened->getHeight(), 700);
    restored.editorBeingDeleted (reopened.get());
    reopened.reset();

    // A state without the size (older code wrote none) leaves the default.
    CleanAmpProcessor fresh;
    juce::MemoryBlock old;
    fresh.getStateInformation (old);
    auto xml = juce::AudioProcessor::getXmlFromBinary (old.getData(), (int) old.getSize());
    xml->removeAttribute ("editorWidth");
    xml->removeAttribute ("editorHeight");
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    restored.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FLOAT_EQ (restored.getEditorScale(), 1.25f); // nothing said, nothing changed
    fresh.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FLOAT_EQ (fresh.getEditorScale(), 1.0f);
}

TEST (EditorOpeningSize, ASavedSizeTooLargeForTheScreenIsLoweredToFitIt)
{
    using amp_ui::editor_scale::openingScale;
    const juce::Rectangle<int> laptop { 0, 0, 1280, 720 };
    const struct
    {
        float saved;
        juce::Rectangle<int> userArea;
        float opening;
    } cases[] = {
        { 2.0f, laptop, (720.0f - 96.0f) / 560.0f },          // the height limits a wide screen
        { 2.0f, { 0, 0, 1024, 1280 }, (1024.0f - 16.0f) / 940.0f }, // the width limits a tall one
        { 2.0f, { 1920, 40, 1280, 680 }, (680.0f - 96.0f) / 560.0f }, // a second screen, under a panel
        { 1.0f, laptop, 1.0f },                                // what fits is kept
        { 2.0f, { 0, 0, 3840, 2160 }, 2.0f },
        { 2.0f, { 0, 0, 640, 480 }, 0.75f },                   // never below the smallest size
        { 9.0f, { 0, 0, 3840, 2160 }, 2.0f },                  // a saved size outside the limits
        { std::numeric_limits<float>::quiet_NaN(), laptop, 1.0f },
        { 2.0f, {}, 2.0f },                                    // no display known
    };
    for (const auto& c : cases)
    {
        const auto scale = openingScale (c.saved, c.userArea);
        EXPECT_FLOAT_EQ (scale, c.opening) << c.saved << " in " << c.userArea.toString();
        if (scale > amp_ui::editor_scale::minimum && ! c.userArea.isEmpty())
        {
            const auto size = amp_ui::editor_scale::sizeAt (scale);
            EXPECT_LE (size.getWidth(), c.userArea.getWidth()) << c.userArea.toString();
            EXPECT_LE (size.getHeight(), c.userArea.getHeight()) << c.userArea.toString();
        }
    }
}

TEST (EditorOpeningSize, AnEditorSavedAt200PercentOpensOnTheScreenAndKeepsTheSavedSize)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto userArea = display->userArea;

    CleanAmpProcessor processor;
    processor.setEditorScale (2.0f); // 1880 x 1120, more than the test screen
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_LE (editor->getWidth(), userArea.getWidth());
    EXPECT_LE (editor->getHeight(), userArea.getHeight());
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 940.0 / 560.0, 0.005);
    EXPECT_GE (editor->getWidth(), 705);

    // Everything the user reaches for lies inside the window: the output knob, the cabinet
    // section, the resize corner.
    auto& ampEditor = dynamic_cast<amp_ui::AmpEditorBase&> (*editor);
    for (const char* id : { "output_level", "ir_b:load", "ir_b:status" })
    {
        auto* control = editor->findChildWithID (id);
        ASSERT_NE (control, nullptr) << id;
        EXPECT_TRUE (editor->getLocalBounds().contains (control->getBoundsInParent())) << id;
    }
    ASSERT_NE (ampEditor.resizableCorner, nullptr);
    EXPECT_TRUE (editor->getLocalBounds().contains (ampEditor.resizableCorner->getBounds()));

    // The screen chose this size, not the user: a state saved now still opens at 200 % where it fits.
    EXPECT_FLOAT_EQ (processor.getEditorScale(), 2.0f);
    editor->setSize (1175, 700); // the user's own choice is kept
    EXPECT_FLOAT_EQ (processor.getEditorScale(), 1.25f);
    processor.editorBeingDeleted (editor.get());
}

TEST_F (EditorScaling, TheHostDisplayScaleComesOnTopOfTheUsersSize)
{
    editor->setSize (1175, 700); // 125 %
    editor->setScaleFactor (2.0f);

    EXPECT_EQ (editor->getWidth(), 1175);
    EXPECT_FLOAT_EQ (ampEditor().getContentScale(), 1.25f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
    // On screen: 100 % coordinates times the user's size times the display scale.
    const auto onScreen = control<juce::Component> ("ir_b:load").getScreenBounds();
    const auto origin = editor->getScreenPosition();
    EXPECT_NEAR (onScreen.getX() - origin.x, 720 * 2.5, 2.0);
    EXPECT_NEAR (onScreen.getWidth(), 190 * 2.5, 2.0);
}

TEST_F (EditorScaling, TooltipsGrowWithTheContent)
{
    auto& lookAndFeel = editor->getLookAndFeel();
    const auto tip = control<juce::Slider> ("input_gain").getTooltip();
    const juce::Rectangle<int> area { 0, 0, 4000, 4000 };
    const auto atFullSize = lookAndFeel.getTooltipBounds (tip, { 10, 10 }, area);

    editor->setSize (1880, 1120);
    const auto atDouble = lookAndFeel.getTooltipBounds (tip, { 10, 10 }, area);
    EXPECT_NEAR (atDouble.getWidth(), 2 * atFullSize.getWidth(), 6);
    EXPECT_NEAR (atDouble.getHeight(), 2 * atFullSize.getHeight(), 3);
}

TEST_F (EditorScaling, AResizedEditorDrawsWhatTheDefaultOneDrawsAtThatDensity)
{
    ampEditor().setSagReading ([] { return -2.25f; });
    const auto denser = render (1.5f);

    editor->setSize (1410, 840);
    const auto resized = render (1.0f);

    ASSERT_EQ (resized.getBounds(), denser.getBounds());
    // Text and curves are drawn anew at the size, so only antialiasing may differ.
    EXPECT_LT (meanDifference (resized, denser), 1.5f);
}
} // namespace editor_test
