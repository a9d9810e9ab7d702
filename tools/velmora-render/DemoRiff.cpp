#include "DemoRiff.h"
#include "PluckedString.h"

#include <array>
#include <cmath>
#include <vector>

namespace velmora_render
{
namespace
{
constexpr double beatsPerMinute = 100.0;
constexpr double riffSeconds = 12.0;
constexpr float peakLevel = 0.25f; // -12 dBFS, a typical DI peak
constexpr std::array<int, 6> openStringNotes { 40, 45, 50, 55, 59, 64 }; // E A D G B E
constexpr int muted = -1;

/** One picked string; fret `muted` silences the string instead. */
struct Pick
{
    double beat;
    int string;
    int fret;
    float level;
};

/** A strummed open chord: frets low E to high E, `muted` for strings not played. */
struct Strum
{
    double beat;
    std::array<int, 6> frets;
    float level;
    bool downward;
};

const Strum strums[] = {
    { 0.0, { 0, 2, 2, 1, 0, 0 }, 0.9f, true },               // E
    { 1.5, { 0, 2, 2, 1, 0, 0 }, 0.55f, false },
    { 4.0, { muted, 0, 2, 2, 2, 0 }, 0.85f, true },          // A
    { 12.0, { muted, muted, 0, 2, 3, 2 }, 0.85f, true },     // D
    { 13.5, { muted, muted, 0, 2, 3, 2 }, 0.5f, false },
    { 16.0, { 0, 2, 2, 1, 0, 0 }, 1.0f, true },              // E, left to ring
};

const Pick picks[] = {
    // melody over E
    { 2.0, 3, 1, 0.7f }, { 2.5, 4, 0, 0.65f }, { 3.0, 5, 0, 0.7f }, { 3.5, 4, 2, 0.6f },
    // double stops over A
    { 6.0, 3, 2, 0.7f }, { 6.0, 4, 2, 0.65f },
    { 6.5, 3, 4, 0.6f }, { 6.5, 4, 5, 0.6f },
    { 7.0, 3, 6, 0.7f }, { 7.0, 4, 7, 0.65f },
    { 7.5, 3, 4, 0.55f }, { 7.5, 4, 5, 0.55f },
    // a walking line on the low strings
    { 8.0, 2, muted, 0.0f }, { 8.0, 3, muted, 0.0f }, { 8.0, 4, muted, 0.0f }, { 8.0, 5, muted, 0.0f },
    { 8.0, 0, 0, 0.8f }, { 8.5, 0, 3, 0.7f }, { 9.0, 1, 0, 0.75f }, { 9.5, 1, 2, 0.7f },
    { 10.0, 2, 0, 0.75f }, { 10.5, 2, 2, 0.7f }, { 11.0, 1, 2, 0.7f }, { 11.5, 1, 0, 0.75f },
    // double stops over D
    { 14.0, 3, 2, 0.7f }, { 14.0, 4, 3, 0.65f },
    { 14.5, 2, 4, 0.65f }, { 14.5, 3, 2, 0.6f },
    { 15.0, 4, 3, 0.7f }, { 15.0, 5, 2, 0.65f },
    { 15.5, 4, 1, 0.6f }, { 15.5, 5, 0, 0.6f },
    // a last single note over the ringing E
    { 18.5, 4, 5, 0.55f }, { 19.0, 5, 7, 0.6f },
};

double frequencyOf (int string, int fret)
{
    const int note = openStringNotes[(size_t) string] + fret;
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

struct Event
{
    int startSample;
    int string;
    int fret;
    float level;
};

std::vector<Event> scoreAt (double sampleRate)
{
    const double samplesPerBeat = sampleRate * 60.0 / beatsPerMinute;
    const double strumSpreadSeconds = 0.011; // time between strings in a strum
    std::vector<Event> events;

    for (const auto& strum : strums)
        for (int k = 0; k < 6; ++k)
        {
            const int string = strum.downward ? k : 5 - k;
            const int fret = strum.frets[(size_t) string];
            const auto start = strum.beat * samplesPerBeat + k * strumSpreadSeconds * sampleRate;
            // Strings not in the chord are muted by the fretting hand at the strum.
            events.push_back ({ (int) std::lround (fret == muted ? strum.beat * samplesPerBeat : start), string, fret,
                                strum.level * (strum.downward ? 1.0f : 0.8f) });
        }

    for (const auto& pick : picks)
        events.push_back ({ (int) std::lround (pick.beat * samplesPerBeat), pick.string, pick.fret, pick.level });

    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.startSample < b.startSample; });
    return events;
}
} // namespace

juce::AudioBuffer<float> makeDemoRiff (double sampleRate)
{
    const auto totalSamples = (int) std::lround (riffSeconds * sampleRate);
    juce::AudioBuffer<float> riff (1, totalSamples);
    riff.clear();

    std::vector<PluckedString> strings (6, PluckedString (sampleRate));
    juce::Random random (0x5eed);
    const auto events = scoreAt (sampleRate);
    size_t nextEvent = 0;

    // A single-coil pickup into a DI box: DC-free, treble rolled off gently.
    const float pickupSmoothing = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 4500.0 / sampleRate);
    const float blockerPole = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 30.0 / sampleRate);
    float smoothed = 0.0f, previousIn = 0.0f, blocked = 0.0f;

    auto* out = riff.getWritePointer (0);
    for (int n = 0; n < totalSamples; ++n)
    {
        for (; nextEvent < events.size() && events[nextEvent].startSample <= n; ++nextEvent)
        {
            const auto& event = events[nextEvent];
            auto& string = strings[(size_t) event.string];
            if (event.fret == muted)
                string.mute();
            else
                string.pluck (frequencyOf (event.string, event.fret), event.level, 0.35f + 0.5f * event.level, random);
        }

        float sum = 0.0f;
        for (auto& string : strings)
            sum += string.nextSample();

        smoothed = sum + pickupSmoothing * (smoothed - sum);
        blocked = smoothed - previousIn + blockerPole * blocked;
        previousIn = smoothed;
        out[n] = blocked;
    }

    const auto peak = riff.getMagnitude (0, 0, totalSamples);
    if (peak > 0.0f)
        riff.applyGain (peakLevel / peak);
    return riff;
}
} // namespace velmora_render
