#include "ui/EditorReadouts.h"
#include "ui/AmpParameterIds.h"
#include "ui/DecibelText.h"

#include <cmath>
#include <cstring>

namespace amp_ui
{
namespace
{
    // The gate's lowest setting switches it off (its range starts there).
    constexpr double gateOffDb = -80.0;

    /** A plain number, signs and a decimal point allowed, nothing else. */
    std::optional<double> plainNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-") || ! trimmed.containsAnyOf ("0123456789"))
            return std::nullopt;
        const auto value = trimmed.getDoubleValue();
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    /** `text` with `unit` at its end taken away (letter case aside); nothing when another unit is there. */
    juce::String withoutUnit (const juce::String& text, const juce::String& unit)
    {
        const auto trimmed = text.trim();
        return trimmed.endsWithIgnoreCase (unit) ? trimmed.dropLastCharacters (unit.length()) : trimmed;
    }

    std::optional<double> parseDecibels (const juce::String& typed) { return plainNumber (withoutUnit (typed, "dB")); }

    juce::String gateText (double decibels) { return decibels <= gateOffDb + 0.01 ? juce::String ("OFF") : signedDecibelText (decibels); }

    std::optional<double> parseGate (const juce::String& typed)
    {
        return typed.trim().equalsIgnoreCase ("off") ? std::optional<double> (gateOffDb) : parseDecibels (typed);
    }

    /** "80 Hz", "80.5 Hz", "12.0 kHz", "12.01 kHz": no more digits than the value has. */
    juce::String frequencyText (double hertz)
    {
        if (hertz < 1000.0)
        {
            const auto halves = std::round (hertz * 2.0) / 2.0;
            return juce::String (halves, halves == std::floor (halves) ? 0 : 1) + " Hz";
        }
        const auto hundredths = std::round (hertz / 10.0) / 100.0;
        const auto tenths = std::round (hertz / 100.0) / 10.0;
        return juce::String (hundredths, std::abs (hundredths - tenths) < 1.0e-9 ? 1 : 2) + " kHz";
    }

    std::optional<double> parseFrequency (const juce::String& typed)
    {
        const auto text = typed.trim();
        for (const auto* kilo : { "kHz", "k" })
            if (text.endsWithIgnoreCase (kilo))
                if (const auto value = plainNumber (text.dropLastCharacters ((int) std::strlen (kilo))))
                    return *value * 1000.0;
        return plainNumber (withoutUnit (text, "Hz"));
    }

    /** The low-pass shows kHz, so a bare number too small to be hertz there is read as kHz. */
    std::optional<double> parseLowPassFrequency (const juce::String& typed)
    {
        const auto value = parseFrequency (typed);
        const auto bare = plainNumber (typed).has_value();
        return value && bare && *value < 100.0 ? std::optional<double> (*value * 1000.0) : value;
    }

    /** The share of each slot: "A" and "B" alone at the ends, "A 70 / B 30" between. A share
        rounds to 1 % at least, so a blend that is not at an end never reads as one. */
    juce::String blendText (double blend)
    {
        if (blend <= 0.0)
            return "A";
        if (blend >= 1.0)
            return "B";
        const auto shareOfB = juce::jlimit (1, 99, (int) std::lround (blend * 100.0));
        return "A " + juce::String (100 - shareOfB) + " / B " + juce::String (shareOfB);
    }

    /** "A", "B", "A 70 / B 30", "B 30", "A 70", "30 %" or a bare "30" (B's share), or the
        parameter's own 0 to 1 ("0.3"; "1" is B alone). */
    std::optional<double> parseBlend (const juce::String& typed)
    {
        const auto text = typed.trim().toUpperCase().removeCharacters (" ");
        if (text == "A")
            return 0.0;
        if (text == "B")
            return 1.0;

        const auto share = [&text] (juce::juce_wchar slot) -> std::optional<double>
        {
            const auto at = text.indexOfChar (slot);
            if (at < 0)
                return std::nullopt;
            const auto digits = text.substring (at + 1).initialSectionContainingOnly ("0123456789.");
            const auto value = plainNumber (digits);
            return value && *value <= 100.0 ? std::optional<double> (*value / 100.0) : std::nullopt;
        };

        if (! text.containsOnly ("AB0123456789./%"))
            return std::nullopt;
        if (const auto b = share ('B'))
            return *b;
        if (const auto a = share ('A'))
            return 1.0 - *a;
        if (text.endsWithChar ('%'))
            if (const auto percent = plainNumber (text.dropLastCharacters (1)))
                return *percent / 100.0;
        if (const auto bare = plainNumber (text))
            return *bare > 1.0 ? *bare / 100.0 : *bare;
        return std::nullopt;
    }
} // namespace

std::optional<EditorReadout> editorReadoutFor (const juce::String& parameterId)
{
    static const std::pair<const char*, EditorReadout> readouts[] = {
        { ids::inputGain, { signedDecibelText, parseDecibels } },
        { ids::gateThreshold, { gateText, parseGate } },
        { ids::postHpf, { frequencyText, parseFrequency } },
        { ids::postLpf, { frequencyText, parseLowPassFrequency } },
        { ids::outputLevel, { signedDecibelText, parseDecibels } },
        { ids::irBlend, { blendText, parseBlend } },
    };
    for (const auto& [id, readout] : readouts)
        if (parameterId == id)
            return readout;
    return std::nullopt;
}
} // namespace amp_ui
