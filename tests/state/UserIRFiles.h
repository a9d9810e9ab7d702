#pragma once

// Files a user might point an IR slot at, in a folder of their own that goes away with
// the fixture: a real 44.1 kHz WAV, a file that is not a WAV, and a directory.

#include <juce_core/juce_core.h>

namespace state_test
{
class UserIRFiles
{
public:
    UserIRFiles();
    ~UserIRFiles();

    const juce::File& folder() const { return root; }
    const juce::File& wav44k() const { return wav; }        // "Small Room 44k.wav"
    const juce::File& notAWav() const { return textFile; }  // "Broken Cab.wav", plain text
    const juce::File& directory() const { return subFolder; }

    static constexpr int wavSampleRate = 44100;

private:
    juce::File root, wav, textFile, subFolder;
};
} // namespace state_test
