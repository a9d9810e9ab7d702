/*
 * Condenses a signal while it streams past and draws two such overviews, input and output, as one
 * image. SignalOverviewBuilder::add() folds each block into a minimum and maximum per pixel column
 * and into a long-term spectrum, so the waveforms need no stored audio. The number of columns
 * comes from layOutPicture() and waveformPlot(), which drawWaveform also relies on, so one column
 * stays one pixel wide. drawRenderPicture() needs finished overviews, and writePng() encodes the
 * image it returns.
 */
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

/** Where the title, the two waveforms and the spectra go. */
struct PictureLayout
{
    juce::Rectangle<float> title, inputWaveform, outputWaveform, spectra;
};

// Each removeFromTop() shrinks the rectangle it is called on, so the order of these steps sets the
// layout. The margins leave 1172 x 792; the title takes 26, the waveforms 46% of the remaining 766
// (about 352, split into two rows), and the spectra get the rest.
PictureLayout layOutPicture()
{
    PictureLayout layout;
    auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) pictureWidth, (float) pictureHeight).reduced (14.0f);
    layout.title = area.removeFromTop (26.0f);
    auto waveforms = area.removeFromTop (area.getHeight() * 0.46f);
    const auto rowHeight = waveforms.getHeight() * 0.5f;
    layout.inputWaveform = waveforms.removeFromTop (rowHeight).withTrimmedBottom (6.0f);
    layout.outputWaveform = waveforms.withTrimmedBottom (6.0f);
    layout.spectra = area.withTrimmedTop (6.0f);
    return layout;
}

// Used for drawing and for choosing the column count, so a change here affects both. A panel 1172
// wide gives a plot of 1152 columns.
juce::Rectangle<float> waveformPlot (juce::Rectangle<float> panelArea)
{
    return panelArea.reduced (10.0f).withTrimmedTop (20.0f);
}

void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
{
    g.setColour (panel);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (textColour);
    g.setFont (15.0f);
    g.drawText (title, area.reduced (10.0f, 4.0f).removeFromTop (20.0f), juce::Justification::topLeft);
}

void drawWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SignalOverview& signal, double sampleRate,
                   juce::Colour colour, const juce::String& title)
{
    drawPanelFrame (g, area, title + juce::String::formatted ("  (%.1f s)", (double) signal.length / sampleRate));
    auto plot = waveformPlot (area);
    g.setColour (grid);
    g.drawHorizontalLine ((int) plot.getCentreY(), plot.getX(), plot.getRight());

    g.setColour (colour);
    // An empty signal still has its columns, so the length test is what keeps a flat line from
    // being drawn for it.
    for (size_t x = 0; x < signal.columns.size() && signal.length > 0; ++x)
    {
        const auto range = signal.columns[x];
        const auto half = plot.getHeight() * 0.5f;
        // Screen y grows downwards, so the maximum gives the top. Samples beyond full scale are
        // held at the plot's edge.
        const auto top = plot.getCentreY() - juce::jlimit (-1.0f, 1.0f, range.getEnd()) * half;
        const auto bottom = plot.getCentreY() - juce::jlimit (-1.0f, 1.0f, range.getStart()) * half;
        // At least one pixel tall, so that silence shows as a line.
        g.drawVerticalLine ((int) plot.getX() + (int) x, top, juce::jmax (bottom, top + 1.0f));
    }
}

// Logarithmic axis: 20 Hz falls at the left edge, 20 kHz at the right and about 632 Hz in the
// middle. The frequency must be above zero.
float xForFrequency (juce::Rectangle<float> plot, double frequency)
{
    const auto position = std::log (frequency / lowestHz) / std::log (highestHz / lowestHz);
    return plot.getX() + (float) position * plot.getWidth();
}

// Levels outside the scale are held at its edges; -60 dB lands halfway down.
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
    // Steps of 20 are exact in float, so the loop reaches -120 and draws the bottom line too.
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
        // The inverse of xForFrequency, so the curve lines up with the grid: x = 0 gives 20 Hz and
        // x = columns gives 20 kHz.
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

void drawSpectra (juce::Graphics& g, juce::Rectangle<float> area, const SignalOverview& input, const SignalOverview& output)
{
    drawPanelFrame (g, area, "Long-term spectrum (dB re full-scale sine)");
    // The trimmed left and bottom margins hold the labels that drawSpectrumGrid places outside the
    // plot; narrowing them would push the labels over the panel's edge.
    auto plot = area.reduced (10.0f).withTrimmedTop (24.0f).withTrimmedLeft (50.0f).withTrimmedBottom (18.0f);
    drawSpectrumGrid (g, plot);
    drawSpectrumCurve (g, plot, input.spectrum, inputColour);
    // Drawn second, so the output covers the input where the curves meet.
    drawSpectrumCurve (g, plot, output.spectrum, outputColour);

    auto legend = area.reduced (12.0f, 6.0f).removeFromTop (18.0f).removeFromRight (220.0f);
    g.setFont (13.0f);
    for (const auto& [name, colour] : { std::pair { "input", inputColour }, std::pair { "output", outputColour } })
    {
        // Two entries of 110 fill the strip of 220; a third would need a wider one.
        auto entry = legend.removeFromLeft (110.0f);
        g.setColour (colour);
        g.fillRect (entry.removeFromLeft (18.0f).withSizeKeepingCentre (14.0f, 4.0f));
        g.setColour (textColour);
        g.drawText (name, entry.withTrimmedLeft (6.0f), juce::Justification::centredLeft);
    }
}
} // namespace

SignalOverviewBuilder::SignalOverviewBuilder (int channelCount, double sampleRate, juce::int64 length)
    : channels (channelCount), spectrum (channelCount, sampleRate)
{
    // The full length must be known up front, as it fixes which samples belong to each column.
    overview.length = length;
    overview.columns.assign ((size_t) waveformPlot (layOutPicture().inputWaveform).getWidth(), {});
}

void SignalOverviewBuilder::add (const juce::AudioBuffer<float>& audio, int count)
{
    spectrum.add (audio, count);

    // Column x shows samples [x * length / columns, (x + 1) * length / columns), at least one;
    // when the signal has fewer samples than there are columns, neighbours share a sample.
    const auto length = overview.length;
    const auto columnCount = (juce::int64) overview.columns.size();
    // With 10 samples and 4 columns the ranges are [0, 2), [2, 5), [5, 7) and [7, 10). With 2
    // samples they are [0, 1) twice, then [1, 2) twice.
    auto begin = [&] (juce::int64 x) { return x * length / columnCount; };
    auto end = [&] (juce::int64 x) { return juce::jmin (length, juce::jmax (begin (x) + 1, (x + 1) * length / columnCount)); };

    // Samples past the announced length reach the spectrum but no column.
    const auto blockStart = added, blockEnd = juce::jmin (length, added + count);
    added += count;
    // Starts at the first column not yet complete. With 10 samples, 4 columns and a first block of
    // 4, column 1 has seen samples 2 and 3 and nextColumn stays 1, so the next block adds sample 4
    // to it.
    for (auto x = (juce::int64) nextColumn; x < columnCount && begin (x) < blockEnd; ++x)
    {
        const auto from = juce::jmax (begin (x), blockStart), to = juce::jmin (end (x), blockEnd);
        auto& column = overview.columns[(size_t) x];
        for (int c = 0; c < channels && to > from; ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (c, (int) (from - blockStart)),
                                                                            (int) (to - from));
            // Columns start as [0, 0], so the range includes zero: samples from 0.2 to 0.5 give
            // [0, 0.5].
            column = { juce::jmin (column.getStart(), range.getStart()), juce::jmax (column.getEnd(), range.getEnd()) };
        }
        if (end (x) <= blockEnd)
            nextColumn = (size_t) x + 1;
    }
}

// Call this after the last add(): the spectrum is worked out here, and the caller gets a copy of
// the overview.
SignalOverview SignalOverviewBuilder::result()
{
    overview.spectrum = spectrum.result();
    return overview;
}

juce::Image drawRenderPicture (const SignalOverview& input, const SignalOverview& output, double sampleRate)
{
    juce::Image image (juce::Image::RGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);

    const auto layout = layOutPicture();
    g.setColour (textColour);
    g.setFont (18.0f);
    g.drawText ("Velmora Clean - offline render", layout.title, juce::Justification::centredLeft);
    drawWaveform (g, layout.inputWaveform, input, sampleRate, inputColour, "Input");
    drawWaveform (g, layout.outputWaveform, output, sampleRate, outputColour, "Output");
    drawSpectra (g, layout.spectra, input, output);
    return image;
}

// A false result means the encoder failed, which runRenderJob reports as a refused output before
// anything is committed.
bool writePng (juce::OutputStream& stream, const juce::Image& image)
{
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace velmora_render
