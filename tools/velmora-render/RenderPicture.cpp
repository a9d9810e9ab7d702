#include "RenderPicture.h"
#include "LongTermSpectrum.h"

#include <cmath>

namespace velmora_render
{
namespace
{
constexpr int pictureWidth = 1200, pictureHeight = 820;
constexpr float lowestHz = 20.0f, highestHz = 20000.0f;
constexpr float topDb = 0.0f, bottomDb = -120.0f;

const juce::Colour background { 0xff16181d }, panel { 0xff20232a }, grid { 0xff343842 },
    textColour { 0xffc9ccd3 }, inputColour { 0xff6fa8dc }, outputColour { 0xffe69138 };

void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
{
    g.setColour (panel);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (textColour);
    g.setFont (15.0f);
    g.drawText (title, area.reduced (10.0f, 4.0f).removeFromTop (20.0f), juce::Justification::topLeft);
}

void drawWaveform (juce::Graphics& g, juce::Rectangle<float> area, const juce::AudioBuffer<float>& audio,
                   double sampleRate, juce::Colour colour, const juce::String& title)
{
    drawPanelFrame (g, area, title + juce::String::formatted ("  (%.1f s)", audio.getNumSamples() / sampleRate));
    auto plot = area.reduced (10.0f).withTrimmedTop (20.0f);
    g.setColour (grid);
    g.drawHorizontalLine ((int) plot.getCentreY(), plot.getX(), plot.getRight());

    const auto columns = (int) plot.getWidth();
    const auto length = audio.getNumSamples();
    g.setColour (colour);
    for (int x = 0; x < columns && length > 0; ++x)
    {
        const auto begin = (int) ((juce::int64) x * length / columns);
        const auto end = juce::jmax (begin + 1, (int) ((juce::int64) (x + 1) * length / columns));
        float low = 0.0f, high = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (c, begin),
                                                                            juce::jmin (end, length) - begin);
            low = juce::jmin (low, range.getStart());
            high = juce::jmax (high, range.getEnd());
        }
        const auto half = plot.getHeight() * 0.5f;
        const auto top = plot.getCentreY() - juce::jlimit (-1.0f, 1.0f, high) * half;
        const auto bottom = plot.getCentreY() - juce::jlimit (-1.0f, 1.0f, low) * half;
        g.drawVerticalLine ((int) plot.getX() + x, top, juce::jmax (bottom, top + 1.0f));
    }
}

float xForFrequency (juce::Rectangle<float> plot, double frequency)
{
    const auto position = std::log (frequency / lowestHz) / std::log (highestHz / lowestHz);
    return plot.getX() + (float) position * plot.getWidth();
}

float yForDb (juce::Rectangle<float> plot, float db)
{
    return juce::jmap (juce::jlimit (bottomDb, topDb, db), topDb, bottomDb, plot.getY(), plot.getBottom());
}

void drawSpectrumGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    g.setFont (12.0f);
    for (const double hz : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        const auto x = xForFrequency (plot, hz);
        g.setColour (grid);
        g.drawVerticalLine ((int) x, plot.getY(), plot.getBottom());
        g.setColour (textColour);
        const auto label = hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz);
        g.drawText (label, juce::Rectangle<float> (x - 20.0f, plot.getBottom() + 2.0f, 40.0f, 14.0f),
                    juce::Justification::centred);
    }
    for (float db = topDb; db >= bottomDb; db -= 20.0f)
    {
        const auto y = yForDb (plot, db);
        g.setColour (grid);
        g.drawHorizontalLine ((int) y, plot.getX(), plot.getRight());
        g.setColour (textColour);
        g.drawText (juce::String ((int) db) + " dB", juce::Rectangle<float> (plot.getX() - 52.0f, y - 7.0f, 48.0f, 14.0f),
                    juce::Justification::centredRight);
    }
}

void drawSpectrumCurve (juce::Graphics& g, juce::Rectangle<float> plot, const LongTermSpectrum& spectrum, juce::Colour colour)
{
    juce::Path curve;
    const auto columns = (int) plot.getWidth();
    for (int x = 0; x <= columns; ++x)
    {
        const auto frequency = lowestHz * std::pow ((double) highestHz / lowestHz, (double) x / columns);
        const auto point = juce::Point<float> (plot.getX() + (float) x, yForDb (plot, spectrum.levelAt (frequency)));
        if (x == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.6f));
}

void drawSpectra (juce::Graphics& g, juce::Rectangle<float> area, const juce::AudioBuffer<float>& input,
                  const juce::AudioBuffer<float>& output, double sampleRate)
{
    drawPanelFrame (g, area, "Long-term spectrum (dB re full-scale sine)");
    auto plot = area.reduced (10.0f).withTrimmedTop (24.0f).withTrimmedLeft (50.0f).withTrimmedBottom (18.0f);
    drawSpectrumGrid (g, plot);
    drawSpectrumCurve (g, plot, measureLongTermSpectrum (input, sampleRate), inputColour);
    drawSpectrumCurve (g, plot, measureLongTermSpectrum (output, sampleRate), outputColour);

    auto legend = area.reduced (12.0f, 6.0f).removeFromTop (18.0f).removeFromRight (220.0f);
    g.setFont (13.0f);
    for (const auto& [name, colour] : { std::pair { "input", inputColour }, std::pair { "output", outputColour } })
    {
        auto entry = legend.removeFromLeft (110.0f);
        g.setColour (colour);
        g.fillRect (entry.removeFromLeft (18.0f).withSizeKeepingCentre (14.0f, 4.0f));
        g.setColour (textColour);
        g.drawText (name, entry.withTrimmedLeft (6.0f), juce::Justification::centredLeft);
    }
}
} // namespace

juce::Image drawRenderPicture (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                               double sampleRate)
{
    juce::Image image (juce::Image::RGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);

    auto area = image.getBounds().toFloat().reduced (14.0f);
    g.setColour (textColour);
    g.setFont (18.0f);
    g.drawText ("Velmora Clean - offline render", area.removeFromTop (26.0f), juce::Justification::centredLeft);

    auto waveforms = area.removeFromTop (area.getHeight() * 0.46f);
    const auto rowHeight = waveforms.getHeight() * 0.5f;
    drawWaveform (g, waveforms.removeFromTop (rowHeight).withTrimmedBottom (6.0f), input, sampleRate, inputColour, "Input");
    drawWaveform (g, waveforms.withTrimmedBottom (6.0f), output, sampleRate, outputColour, "Output");
    drawSpectra (g, area.withTrimmedTop (6.0f), input, output, sampleRate);
    return image;
}

bool writePng (juce::OutputStream& stream, const juce::Image& image)
{
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace velmora_render
