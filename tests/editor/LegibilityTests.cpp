// At the smallest size every text the editor draws is still at least 9 pixels tall.

#include "EditorFixture.h"
#include "MessagePump.h"

#include <limits>

namespace editor_test
{
namespace
{
    /** The software renderer, noting the height in device pixels of every font that text is
        drawn with. */
    class FontHeightRecorder : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        void setFont (const juce::Font& font) override
        {
            smallest = juce::jmin (smallest, font.getHeight() * getPhysicalPixelScaleFactor());
            ++fontsSet;
            juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
        }

        float smallest = std::numeric_limits<float>::max();
        int fontsSet = 0;
    };

    constexpr float smallestPixels = 9.0f;
} // namespace

class Legibility : public EditorFixture
{
protected:
    /** The smallest text height in pixels, drawing the editor as it is on screen. */
    float smallestTextIn (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        FontHeightRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            component.paintEntireComponent (g, true);
        }
        EXPECT_GT (recorder.fontsSet, 20) << "the recorder saw the editor's texts";
        return recorder.smallest;
    }
};

TEST_F (Legibility, NoTextIsSmallerThanNinePixelsAtTheSmallestSize)
{
    processor.prepareToPlay (48000.0, 512);
    editor->setSize (705, 420); // 75 %
    ASSERT_FLOAT_EQ (ampEditor().getContentScale(), 0.75f);
    // Status lines and meter readings as a user sees them, after the editor's timer has run.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return control<juce::Label> ("ir_b:status").getText().isNotEmpty(); }, 2000));

    EXPECT_GE (smallestTextIn (*editor), smallestPixels - 0.01f);
    ampEditor().setTunerOpen (true);
    EXPECT_GE (smallestTextIn (*editor), smallestPixels - 0.01f) << "with the tuner open";
    ampEditor().setTunerOpen (false);

    // Tooltips are drawn by a window of their own, at the editor's size too.
    const auto tip = control<juce::Slider> ("gate_threshold").getTooltip();
    juce::Image tooltip (juce::Image::ARGB, 400, 200, true);
    FontHeightRecorder recorder (tooltip);
    {
        juce::Graphics g (recorder);
        editor->getLookAndFeel().drawTooltip (g, tip, 400, 200);
    }
    EXPECT_GE (recorder.smallest, smallestPixels - 0.01f);
}

TEST_F (Legibility, TheRecorderCatchesTextDrawnTooSmall)
{
    // The check above holds because the editor's fonts are large enough, not because small
    // text escapes the recorder: a caption shrunk below the rule is caught.
    editor->setSize (705, 420);
    control<juce::Label> ("oversampling:caption").setFont (juce::Font (10.0f));
    EXPECT_NEAR (smallestTextIn (*editor), 7.5f, 0.01f);
}
} // namespace editor_test
