#include "dsp/chain/AmpChain.h"

namespace amp_dsp
{
AmpChain::AmpChain (std::unique_ptr<AmpEngine> engineToUse)
    : engine (std::move (engineToUse))
{
    loader.requestStockIR (DualIRLoader::Slot::A, stockIndexA);
    loader.requestStockIR (DualIRLoader::Slot::B, stockIndexB);
}
} // namespace amp_dsp
