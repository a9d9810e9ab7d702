#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace amp_ui
{
/** The editor's rotary knob: a drag started with shift held moves it ten times more finely;
    double-click returns it to the default it is given, and the mouse wheel turns it. */
class AmpKnob : public juce::Slider
{
public:
    static constexpr int dragPixelsForFullRange = 250;
    static constexpr int fineDragPixelsForFullRange = 2500;

    AmpKnob() { setMouseDragSensitivity (dragPixelsForFullRange); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragPixelsForFullRange : dragPixelsForFullRange);
        juce::Slider::mouseDown (e);
    }
};
} // namespace amp_ui
