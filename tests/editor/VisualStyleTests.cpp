// The blend slider, tooltips and the editor's colours for menus and dialogs: one style.

#include "EditorFixture.h"
#include "ui/AmpLookAndFeel.h"

namespace editor_test
{
namespace
{
    // Checks the look of the editor in two ways: by sampling pixels of a rendered image and by
    // comparing the colours the look-and-feel hands out. The slider test moves the parameter
    // through the host path and then looks for the thumb and captions in the picture. The other
    // tests ask the look-and-feel for colours and line layouts, and judge legibility with the
    // contrast ratio computed here.
    const juce::Colour accent { 0xffeb7a34 };

    // Ratio of the two relative luminances, each raised by 0.05 so that black never divides by
    // zero. The larger goes on top, so argument order does not matter: equal colours give 1, white
    // on black gives 1.05 / 0.05 = 21.
    float contrast (juce::Colour a, juce::Colour b)
    {
        const auto luminance = [] (juce::Colour c)
        {
            const auto linear = [] (float v) { return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f); };
            return 0.2126f * linear (c.getFloatRed()) + 0.7152f * linear (c.getFloatGreen()) + 0.0722f * linear (c.getFloatBlue());
        };
        const auto la = luminance (a), lb = luminance (b);
        return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
    }
} // namespace

class VisualStyle : public EditorFixture
{
};

TEST_F (VisualStyle, TheBlendSliderHasTheAccentThumbAndItsSlotsAtItsEnds)
{
    auto& blend = control<juce::Slider> ("ir_blend");
    // The layout is relative to the slider; adding its position gives the coordinates the rendered
    // image is sampled in.
    const auto track = blend.getLookAndFeel().getSliderLayout (blend).sliderBounds + blend.getPosition();
    const auto image = render (2.0f);

    const struct
    {
        float blend;
        int thumbX;
    } cases[] = { { 0.0f, track.getX() }, { 1.0f, track.getRight() } };
    for (const auto& c : cases)
    {
        parameter ("ir_blend").setValueNotifyingHost (c.blend);
        const auto thumbX = juce::roundToInt (blend.getPositionOfValue (c.blend)) + blend.getX();
        EXPECT_NEAR (thumbX, c.thumbX, 2) << c.blend; // the track leaves room for the captions
        // Rendered again after each move, since the earlier image shows the old thumb position.
        // Coordinates double because the render scale is 2.
        EXPECT_EQ (hex (render (2.0f).getPixelAt (2 * thumbX, 2 * track.getCentreY())), hex (accent)) << c.blend;
    }

    // "A" left of the track and "B" right of it, in the knobs' text colour.
    for (const auto& area : { juce::Rectangle<int> (blend.getX(), track.getY(), track.getX() - blend.getX(), track.getHeight()),
                              juce::Rectangle<int> (track.getRight(), track.getY(), blend.getRight() - track.getRight(), track.getHeight()) })
    {
        // A track reaching the slider's edge would leave an empty area, so the count would stay 0
        // and fail.
        int lit = 0;
        for (int x = 2 * area.getX(); x < 2 * area.getRight(); ++x)
            for (int y = 2 * area.getY(); y < 2 * area.getBottom(); ++y)
                lit += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
        EXPECT_GT (lit, 20) << area.toString();
    }
}

TEST_F (VisualStyle, TooltipsHaveAVisibleEdgeAndBalancedLines)
{
    auto& lookAndFeel = dynamic_cast<amp_ui::AmpLookAndFeel&> (editor->getLookAndFeel());
    const auto fill = lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId);
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::TooltipWindow::outlineColourId), fill), 3.0f);
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::TooltipWindow::textColourId), fill), 7.0f);
    // And the edge stands out from the window behind the tooltip.
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (0xff121110)), 3.0f);

    int multiLine = 0;
    for (auto* child : editor->getChildren())
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (child);
        if (client == nullptr || client->getTooltip().isEmpty())
            continue;
        const auto layout = lookAndFeel.layoutTooltip (client->getTooltip(), juce::Colours::white);
        // A single line has nothing to balance.
        if (layout.getNumLines() < 2)
            continue;
        ++multiLine;
        float shortest = 1.0e6f, longest = 0.0f;
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            const auto width = layout.getLine (i).getLineBoundsX().getLength();
            shortest = juce::jmin (shortest, width);
            longest = juce::jmax (longest, width);
        }
        // No word left alone on a line of its own.
        EXPECT_GT (shortest, 0.5f * longest) << client->getTooltip();
    }
    // Keeps the loop from passing without having checked anything: at least six tooltips must
    // wrap.
    EXPECT_GT (multiLine, 5);
}

TEST_F (VisualStyle, MenusAndDialogsTakeTheEditorsColours)
{
    auto& lookAndFeel = editor->getLookAndFeel();
    const auto menuFill = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    EXPECT_EQ (hex (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId)), hex (accent.darker (0.15f)));
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::PopupMenu::textColourId), menuFill), 7.0f);
    // The dialog's fill must equal the menu's, which is why the next two checks can measure
    // against menuFill.
    EXPECT_EQ (hex (lookAndFeel.findColour (juce::AlertWindow::backgroundColourId)), hex (menuFill));
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::AlertWindow::textColourId), menuFill), 7.0f);
    EXPECT_GT (contrast (lookAndFeel.findColour (juce::AlertWindow::outlineColourId), menuFill), 3.0f);
}
} // namespace editor_test
