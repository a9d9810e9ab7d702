#pragma once

#include "dsp/AmpEngine.h"

#include <memory>

namespace amp_dsp
{
/** Owns all signal state of the plug-in: the engine and the stages around it. */
class AmpChain
{
public:
    explicit AmpChain (std::unique_ptr<AmpEngine> engineToUse);

    AmpEngine* getEngine() const noexcept { return engine.get(); }

private:
    std::unique_ptr<AmpEngine> engine;
};
} // namespace amp_dsp
