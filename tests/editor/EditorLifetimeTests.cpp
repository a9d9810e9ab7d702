// Opening and closing the editor again and again, as hosts do, also while audio runs.
// Leaks show in the AddressSanitizer build of these tests.

#include "EditorFixture.h"
#include "MessagePump.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace editor_test
{
namespace
{
    constexpr int openCloseCycles = 100;

    /** Xvfb runs without a window manager, so some window properties raise harmless X
        errors; Xlib's default handler would end the process. */
    int ignoreXError (Display*, XErrorEvent*) { return 0; }

    /** A host's audio thread: processes blocks and automates two parameters until stopped. */
    class AudioThread
    {
    public:
        explicit AudioThread (CleanAmpProcessor& p) : processor (p)
        {
            processor.setPlayConfigDetails (2, 2, 48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
            processor.releaseResources();
        }

        int blocksProcessed() const { return blocks.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            auto* blend = processor.getValueTree().getParameter ("ir_blend");
            auto* volume = processor.getValueTree().getParameter ("clean_volume");

            for (int block = 0; ! stop; ++block)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, 0.2f * std::sin (0.05f * (float) (i + block * 256)));
                processor.processBlock (buffer, midi);

                if (block % 8 == 0)
                {
                    blend->setValueNotifyingHost ((float) (block % 100) / 100.0f);
                    volume->setValueNotifyingHost ((float) (block % 50) / 50.0f);
                }
                blocks = block + 1;
                std::this_thread::yield();
            }
        }

        CleanAmpProcessor& processor;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** Opens the editor as a host does, lets it live for a few messages, and closes it. */
    void openAndClose (CleanAmpProcessor& processor, bool onScreen)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (processor.getActiveEditor(), editor.get());

        if (onScreen)
        {
            XSetErrorHandler (ignoreXError);
            editor->setVisible (true);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        }

        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), 940);
        pumpMessagesFor (2);
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
} // namespace

TEST (EditorLifetime, OpensAndClosesAHundredTimesOffAndOnScreen)
{
    // A real window costs tens of milliseconds under the sanitizer: every fourth one is shown.
    CleanAmpProcessor processor;
    for (int cycle = 0; cycle < openCloseCycles; ++cycle)
        openAndClose (processor, cycle % 4 == 0);
    pumpMessagesFor (20);
}

TEST (EditorLifetime, OpensAndClosesAHundredTimesWhileAudioRunsAndTheHostAutomates)
{
    CleanAmpProcessor processor;
    {
        AudioThread audio (processor);
        for (int cycle = 0; cycle < openCloseCycles; ++cycle)
            openAndClose (processor, cycle % 10 == 0);
        EXPECT_GT (audio.blocksProcessed(), 0);
    }
    pumpMessagesFor (20);
}

TEST (EditorLifetime, UpdatesQueuedForAClosedEditorDoNothing)
{
    // Automation from another thread leaves attachment updates queued on the message thread;
    // the editor and then the processor go before the queue is delivered.
    auto processor = std::make_unique<CleanAmpProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    std::thread host ([&processor]
    {
        for (auto* id : { "os_factor", "clean_volume", "cab_bypass" })
            processor->getValueTree().getParameter (id)->setValueNotifyingHost (1.0f);
    });
    host.join();

    processor->editorBeingDeleted (editor.get());
    editor.reset();
    processor.reset();
    pumpMessagesFor (20);
}
} // namespace editor_test
