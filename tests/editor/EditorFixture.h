#pragma once

#include "plugin/CleanAmpProcessor.h"
#include "ui/AmpEditorBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace editor_test
{
/** A real processor with the editor its createEditor makes, as a host would hold them. */
class EditorFixture : public ::testing::Test
{
protected:
    CleanAmpProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };

    ~EditorFixture() override { closeEditor(); }

    /** Closes the editor the way a host's wrapper does. */
    void closeEditor()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    amp_ui::AmpEditorBase& ampEditor() { return dynamic_cast<amp_ui::AmpEditorBase&> (*editor); }

    /** The child control with this component ID; throws (and so fails the test) when absent. */
    template <typename Control>
    Control& control (const juce::String& componentId) { return findControl<Control> (*editor, componentId); }

    template <typename Control>
    static Control& findControl (juce::Component& parent, const juce::String& componentId)
    {
        if (auto* found = dynamic_cast<Control*> (parent.findChildWithID (componentId)))
            return *found;
        throw std::runtime_error ("no control with ID " + componentId.toStdString());
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        if (auto* found = processor.getValueTree().getParameter (id))
            return *found;
        throw std::runtime_error ("no parameter " + id.toStdString());
    }

    juce::Image render (float scale = 1.0f) { return renderComponent (*editor, scale); }

    static juce::Image renderComponent (juce::Component& component, float scale)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }
};

/** A mouse event on `component` at `at`, the button having gone down at `downAt`. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> at, juce::Point<float> downAt,
                                      juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, downAt, now, clicks, at != downAt };
}

inline std::string hex (juce::Colour colour) { return colour.toDisplayString (true).toLowerCase().toStdString(); }
} // namespace editor_test
