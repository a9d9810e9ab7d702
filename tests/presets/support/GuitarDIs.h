#pragma once

#include <vector>

namespace preset_test
{
/** A guitar played straight into the desk, synthesised from plucked strings at 48 kHz, mono,
    the same samples on every run, peaking at -6 dBFS. */
struct GuitarDI
{
    const char* name;
    std::vector<float> samples;
};

/** Single picked notes, strummed open chords with a strong low E, soft fingerpicking. */
const std::vector<GuitarDI>& guitarDIs();

constexpr double diSampleRate = 48000.0;
constexpr float diPeak = 0.5012f; // -6 dBFS
} // namespace preset_test
