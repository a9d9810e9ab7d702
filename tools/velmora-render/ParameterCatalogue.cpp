/*
 * Turns the text given for a parameter into a value in that parameter's own units, or throws a
 * RenderError that says what is wrong with it. The constructor copies IDs, labels, ranges and
 * choices out of a short-lived processor; valueFor then finds the entry by ID and hands the text
 * to the converter for its kind. Entries are filled in only during construction, so lookups just
 * read them.
 */
#include "ParameterCatalogue.h"
#include "RenderError.h"

#include "plugin/CleanAmpProcessor.h"

#include <cmath>
#include <cstdlib>

namespace velmora_render
{
namespace
{
std::string quoted (const juce::String& text) { return "'" + text.toStdString() + "'"; }

// Succeeds only when the whole trimmed text is one finite number: "3.5" passes, "3.5x", "nan" and
// "inf" do not. `value` may be overwritten even on failure, so the result must be looked at first.
bool parseNumber (const juce::String& text, double& value)
{
    const auto utf8 = text.trim().toStdString();
    // strtod stops where it began on an empty text, which is also its end, so without this check
    // nothing at all would pass as 0.
    if (utf8.empty())
        return false;
    char* end = nullptr;
    value = std::strtod (utf8.c_str(), &end);
    return end == utf8.c_str() + utf8.size() && std::isfinite (value);
}

// Takes whole numbers from 0 to count - 1 and leaves `index` alone otherwise. With a count of 3,
// "2" and "2.0" give 2, while "3", "-1" and "1.5" are refused. The bounds are tested before the
// cast, so it cannot overflow.
bool parseIndex (const juce::String& text, int count, int& index)
{
    double number = 0;
    if (! parseNumber (text, number) || number != std::floor (number) || number < 0 || number >= count)
        return false;
    index = (int) number;
    return true;
}

float numberValue (const ParameterCatalogue::Entry& entry, const juce::String& text)
{
    auto number = text.trim();
    // The unit may be typed after the number in any letter case: with the label "dB", "-3 db"
    // becomes "-3".
    if (entry.label.isNotEmpty() && number.endsWithIgnoreCase (entry.label))
        number = number.dropLastCharacters (entry.label.length()).trim();

    double value = 0;
    if (! parseNumber (number, value))
        throw RenderError (entry.id.toStdString() + " takes a number, not " + quoted (text));

    const auto& range = entry.range;
    // The bounds are floats but the text is read as a double, so a typed 0.1 lies just below a
    // start stored as 0.1f. The slack lets such values through, and the clamp at the end puts them
    // back on the bound.
    const auto slack = 1.0e-6 * (range.end - range.start);
    if (value < range.start - slack || value > range.end + slack)
        throw RenderError (entry.id.toStdString() + "=" + text.toStdString() + " is outside its range "
                           + juce::String (range.start).toStdString() + " to "
                           + juce::String (range.end).toStdString()
                           + (entry.label.isNotEmpty() ? " " + entry.label.toStdString() : std::string()));
    return (float) juce::jlimit ((double) range.start, (double) range.end, value);
}

float choiceValue (const ParameterCatalogue::Entry& entry, const juce::String& text)
{
    // Names are tried before indices, so with the choices "1", "2", "4" the text "2" means the
    // second one and returns 1, not 2.
    for (int i = 0; i < entry.choices.size(); ++i)
        if (entry.choices[i].equalsIgnoreCase (text.trim()))
            return (float) i;

    int index = 0;
    if (parseIndex (text, entry.choices.size(), index))
        return (float) index;

    throw RenderError (entry.id.toStdString() + " takes one of \"" + entry.choices.joinIntoString ("\", \"").toStdString()
                       + "\" or an index from 0 to " + std::to_string (entry.choices.size() - 1) + ", not "
                       + quoted (text));
}

float toggleValue (const ParameterCatalogue::Entry& entry, const juce::String& text)
{
    const auto word = text.trim().toLowerCase();
    if (word == "1" || word == "on" || word == "true")
        return 1.0f;
    if (word == "0" || word == "off" || word == "false")
        return 0.0f;
    throw RenderError (entry.id.toStdString() + " is a switch: give on/off, true/false or 1/0, not " + quoted (text));
}
} // namespace

ParameterCatalogue::ParameterCatalogue()
{
    // The model's own definitions, read from a processor that never plays.
    CleanAmpProcessor definitions;
    for (auto* parameter : definitions.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // A parameter without a range is left out, and valueFor then reports its ID as unknown.
        if (ranged == nullptr)
            continue;

        Entry entry;
        entry.id = ranged->getParameterID();
        entry.name = ranged->getName (64);
        entry.label = ranged->getLabel();
        entry.range = ranged->getNormalisableRange();
        // Whatever is neither a choice nor a switch keeps the entry's default kind, number.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            entry.kind = Kind::choice;
            entry.choices = choice->choices;
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            entry.kind = Kind::toggle;
        parameters.push_back (std::move (entry));
    }
}

float ParameterCatalogue::valueFor (const juce::String& id, const juce::String& text) const
{
    for (const auto& entry : parameters)
    {
        // IDs must match exactly, letter case included.
        if (entry.id != id)
            continue;
        switch (entry.kind)
        {
            case Kind::choice: return choiceValue (entry, text);
            case Kind::toggle: return toggleValue (entry, text);
            case Kind::number: break;
        }
        return numberValue (entry, text);
    }

    juce::StringArray known;
    for (const auto& entry : parameters)
        known.add (entry.id);
    throw RenderError ("unknown parameter ID " + quoted (id) + " (known: " + known.joinIntoString (", ").toStdString() + ")");
}
} // namespace velmora_render
