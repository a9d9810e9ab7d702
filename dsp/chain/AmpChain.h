#pragma once

#include "dsp/AmpEngine.h"
#include "dsp/cabinet/DualIRLoader.h"

#include <memory>

namespace amp_dsp
{
/** Owns all signal state of the plug-in: the engine and the stages around it. */
class AmpChain
{
public:
    explicit AmpChain (std::unique_ptr<AmpEngine> engineToUse);

    AmpEngine* getEngine() const noexcept { return engine.get(); }
    DualIRLoader& getLoader() noexcept { return loader; }

private:
    std::unique_ptr<AmpEngine> engine;
    int stockIndexA = 0, stockIndexB = 1;
    DualIRLoader loader;
};
} // namespace amp_dsp
