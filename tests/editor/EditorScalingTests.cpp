// The editor at other sizes: one scale for every control, a fixed aspect ratio, the host's
// display scale on top, and the size kept in the saved state.

#include "EditorFixture.h"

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
            EXPECT_NEAR (scaled.getX(), full.getX() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getY(), full.getY() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getRight(), full.getRight() * scale, 1.0f) << id;
            EXPECT_NEAR (scaled.getBottom(), full.getBottom() * scale, 1.0f) << id;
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
        EXPECT_NEAR (ampEditor().getContentScale(), editor->getWidth() / 940.0f, 0.002f) << request.toString();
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
    editor->setSize (1410, 840);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    CleanAmpProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (restored.getEditorScale(), 1.5f);

    std::unique_ptr<juce::AudioProcessorEditor> reopened (restored.createEditorIfNeeded());
    EXPECT_EQ (reopened->getWidth(), 1410);
    EXPECT_EQ (reopened->getHeight(), 840);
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
    EXPECT_FLOAT_EQ (restored.getEditorScale(), 1.5f); // nothing said, nothing changed
    fresh.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FLOAT_EQ (fresh.getEditorScale(), 1.0f);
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
