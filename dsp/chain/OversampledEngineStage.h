#pragma once

#include "dsp/AmpEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace amp_dsp
{
/** Runs the engine at 2, 4 or 8 times the host rate between the framework's half-band
    up- and downsamplers. All six settings are built at prepare time, so that switching on
    the audio thread allocates nothing; a switch fades the amplifier in over 8 ms. */
class OversampledEngineStage
{
public:
    /** An oversampler setting: factor index 0..2 (2x, 4x, 8x), mode 0 (IIR) or 1 (FIR). */
    struct Selection
    {
        int factorIndex = 1;
        int mode = 0;

        bool operator== (const Selection& other) const noexcept
        {
            return factorIndex == other.factorIndex && mode == other.mode;
        }
        bool operator!= (const Selection& other) const noexcept { return ! operator== (other); }
    };

    static constexpr int numFactors = 3;
    static constexpr int numModes = 2;

    void setEngine (AmpEngine* engineToRun) noexcept { engine = engineToRun; }

    /** Builds all six oversamplers for the host-rate spec, prepares the engine once at the
        highest factor (so that a switch to it later allocates nothing) and makes the
        requested selection active without a fade. */
    void prepare (const juce::dsp::ProcessSpec& hostSpec);

    /** Clears every oversampler's filter history and any fade in progress. */
    void reset() noexcept;

    /** The selection to switch to at the start of the next block. */
    void setRequestedSelection (Selection selection) noexcept { requested = selection; }
    Selection getRequestedSelection() const noexcept { return requested; }

    /** Switches if a new selection was requested, then runs the engine oversampled over the
        block, in pieces no longer than the prepared maximum. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** Safe from any thread: the selection the audio thread has made active. */
    Selection getActiveSelection() const noexcept { return { activeFactor.load(), activeMode.load() }; }

    /** Safe from any thread: the latency of a selection's oversampler in host samples,
        rounded; 0 when that oversampler does not exist. */
    int getLatencySamples (Selection selection) const noexcept;

    /** Safe from any thread: counts the switches the audio thread has made. */
    std::uint32_t getSwitchCount() const noexcept { return switchCount.load(); }

    /** The engine's rate multiplier for the active selection. */
    int getActiveFactor() const noexcept;

    int getSwitchFadeLength() const noexcept { return switchFadeLength; }
    int getSwitchFadeRemaining() const noexcept { return switchFadeRemaining; }

private:
    static int indexOf (Selection selection) noexcept;
    static int factorOf (int factorIndex) noexcept;
    juce::dsp::Oversampling<float>* activeOversampler() const noexcept;
    void prepareEngine();
    void prepareEngineAt (int factor);
    void switchToRequested() noexcept;
    void processPiece (juce::dsp::Oversampling<float>& oversampler, juce::dsp::AudioBlock<float> piece) noexcept;
    void applySwitchFade (juce::dsp::AudioBlock<float> piece) noexcept;

    AmpEngine* engine = nullptr;
    juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, numFactors * numModes> oversamplers;
    Selection requested;
    std::atomic<int> activeFactor { 1 };
    std::atomic<int> activeMode { 0 };
    int switchFadeLength = 256;
    int switchFadeRemaining = 0;

    // Read by the message thread while prepare may be rebuilding the oversamplers elsewhere;
    // 0 until an oversampler is built.
    std::array<std::atomic<int>, numFactors * numModes> roundedLatencies {};
    std::atomic<std::uint32_t> switchCount { 0 };
};
} // namespace amp_dsp
