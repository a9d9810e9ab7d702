#pragma once

#include "dsp/cabinet/EmbeddedIR.h"

#include <juce_core/juce_core.h>

#include <memory>

// The saved state's copies of user IRs: one child per slot that holds a user file, written
// after the parameters. Code that does not know the child carries it along untouched.
namespace amp_ui
{
/** <EMBEDDED_IR slot="B" fileName="Room.wav" sha256="..." wav="(base64 WAV bytes)"/> */
inline constexpr const char* embeddedIRTag = "EMBEDDED_IR";

void addEmbeddedIRElement (juce::XmlElement& root, const juce::String& slotName, const amp_dsp::EmbeddedIR& copy);

/** The first copy for the slot that can belong to its saved path: the file names agree, the
    hash is 64 hex digits and the text is not longer than any copy of ours. Null otherwise.
    Its audio is checked later, on the loader's worker, as a user's file is. */
std::shared_ptr<const amp_dsp::EmbeddedIR> readEmbeddedIR (const juce::XmlElement& root, const juce::String& slotName,
                                                           const juce::String& savedPath);
} // namespace amp_ui
