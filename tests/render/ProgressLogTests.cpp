// What the renderer writes on stderr while it works.

#include "RendererRun.h"

#include <gtest/gtest.h>

namespace
{
juce::String path (const juce::File& file) { return file.getFullPathName(); }

// With stderr in a log, progress is a few plain lines, never carriage-return animation.
TEST (RenderProgress, InALogIsAFewPlainLines)
{
    ScratchFolder scratch;
    writeWav (scratch.file ("five-seconds.wav"), clickAt (10, 5 * 48000), 48000.0);
    const auto run = runProgram ({ VELMORA_RENDER_EXE, path (scratch.file ("five-seconds.wav")), path (scratch.file ("out.wav")) });

    ASSERT_EQ (run.exitCode, 0) << run.messages;
    EXPECT_FALSE (run.messages.containsChar ('\r')) << run.messages;
    juce::StringArray lines;
    lines.addLines (run.messages.trim());
    EXPECT_GE (lines.size(), 2) << run.messages;
    EXPECT_LE (lines.size(), 5) << run.messages;
    EXPECT_TRUE (lines[lines.size() - 1].contains (" LUFS, true peak ")) << run.messages;
}
} // namespace
