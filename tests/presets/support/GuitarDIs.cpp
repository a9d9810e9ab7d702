#include "GuitarDIs.h"
#include "PluckedString.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace preset_test
{
namespace
{
    constexpr std::array<int, 6> openStrings { 40, 45, 50, 55, 59, 64 }; // E A D G B E, MIDI notes

    /** One string picked at `seconds`; `brightness` 0..1 is how hard and near the bridge. */
    struct Note
    {
        double seconds;
        int string, fret;
        float level, brightness;
    };

    double frequencyOf (int string, int fret)
    {
        return 440.0 * std::pow (2.0, (openStrings[(size_t) string] + fret - 69) / 12.0);
    }

    /** A strum across `frets` (low E first, -1 for a string not played), down or up. */
    void strum (std::vector<Note>& notes, double seconds, std::array<int, 6> frets, float level, bool down)
    {
        constexpr double spread = 0.011;
        for (int k = 0, played = 0; k < 6; ++k)
        {
            const auto string = down ? k : 5 - k;
            if (frets[(size_t) string] < 0)
                continue;
            // The low E rings hardest: the pick digs in on the way down.
            const auto boost = down && string == 0 ? 1.35f : 1.0f;
            notes.push_back ({ seconds + spread * played++, string, frets[(size_t) string], level * boost, 0.6f });
        }
    }

    /** Plays `notes` on six strings through a single-coil pickup into a DI box. */
    std::vector<float> play (std::vector<Note> notes, double seconds)
    {
        std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.seconds < b.seconds; });
        std::vector<velmora_render::PluckedString> strings (6, velmora_render::PluckedString (diSampleRate));
        juce::Random random (0x0d1);
        const auto smoothing = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 4500.0 / diSampleRate);
        const auto blocker = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 30.0 / diSampleRate);
        float smoothed = 0.0f, previous = 0.0f, blocked = 0.0f;

        std::vector<float> out ((size_t) std::lround (seconds * diSampleRate));
        size_t next = 0;
        for (size_t n = 0; n < out.size(); ++n)
        {
            for (; next < notes.size() && notes[next].seconds * diSampleRate <= (double) n; ++next)
                strings[(size_t) notes[next].string].pluck (frequencyOf (notes[next].string, notes[next].fret), notes[next].level,
                                                            notes[next].brightness, random);
            float sum = 0.0f;
            for (auto& string : strings)
                sum += string.nextSample();
            smoothed = sum + smoothing * (smoothed - sum);
            blocked = smoothed - previous + blocker * blocked;
            previous = smoothed;
            out[n] = blocked;
        }
        const auto peak = *std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        for (auto& v : out)
            v *= diPeak / std::abs (peak);
        return out;
    }

    std::vector<float> singleNotes()
    {
        // A picked line up the neck, each note let ring into the next.
        const Note line[] = {
            { 0.00, 2, 2, 0.8f, 0.7f }, { 0.30, 3, 0, 0.7f, 0.7f }, { 0.60, 3, 2, 0.75f, 0.7f }, { 0.90, 4, 0, 0.7f, 0.75f },
            { 1.20, 4, 1, 0.8f, 0.75f }, { 1.50, 5, 0, 0.75f, 0.8f }, { 1.80, 5, 3, 0.8f, 0.8f }, { 2.10, 4, 3, 0.7f, 0.7f },
            { 2.40, 1, 2, 0.85f, 0.65f },
        };
        return play ({ std::begin (line), std::end (line) }, 3.0);
    }

    std::vector<float> strummedChords()
    {
        std::vector<Note> notes;
        strum (notes, 0.00, { 0, 2, 2, 1, 0, 0 }, 0.9f, true);   // E
        strum (notes, 0.60, { 0, 2, 2, 1, 0, 0 }, 0.55f, false);
        strum (notes, 0.90, { -1, 0, 2, 2, 2, 0 }, 0.8f, true);  // A
        strum (notes, 1.50, { 0, 2, 2, 0, 0, 0 }, 0.9f, true);   // Em, the low E ringing out
        return play (notes, 3.0);
    }

    std::vector<float> softFingerpicking()
    {
        // Thumb on the bass, fingers on the top three strings, all gently and near the neck.
        std::vector<Note> notes;
        const int bass[] = { 0, 2, 1, 2 }; // E, D, A, D strings for Em, Em, Am, Em
        const std::array<int, 6> shapes[] = { { 0, 2, 2, 0, 0, 0 }, { 0, 2, 2, 0, 0, 0 }, { 0, 0, 2, 2, 1, 0 }, { 0, 2, 2, 0, 0, 0 } };
        for (int bar = 0; bar < 4; ++bar)
        {
            const auto start = 0.7 * bar;
            const auto& shape = shapes[bar];
            notes.push_back ({ start, bass[bar], shape[(size_t) bass[bar]], 0.45f, 0.3f });
            notes.push_back ({ start + 0.175, 3, shape[3], 0.3f, 0.25f });
            notes.push_back ({ start + 0.35, 4, shape[4], 0.3f, 0.25f });
            notes.push_back ({ start + 0.525, 5, shape[5], 0.28f, 0.25f });
        }
        return play (notes, 3.0);
    }
} // namespace

const std::vector<GuitarDI>& guitarDIs()
{
    static const std::vector<GuitarDI> dis {
        { "notes", singleNotes() },
        { "chords", strummedChords() },
        { "fingers", softFingerpicking() },
    };
    return dis;
}
} // namespace preset_test
