#include "dsp/engine/CleanAmpEngine.h"

namespace amp_dsp
{
void CleanAmpEngine::prepare (const juce::dsp::ProcessSpec& spec) { sampleRate = spec.sampleRate > 1000.0 ? spec.sampleRate : 48000.0; }
void CleanAmpEngine::reset() {}
void CleanAmpEngine::setParameter (unsigned int, float) {}
void CleanAmpEngine::process (const juce::dsp::AudioBlock<float>&) {}
float CleanAmpEngine::getSagDb() const { return 0.0f; }
const char* CleanAmpEngine::getEngineName() const { return "chowdsp_wdf (Velmora Clean)"; }
} // namespace amp_dsp
