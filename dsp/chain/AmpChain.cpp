#include "dsp/chain/AmpChain.h"

namespace amp_dsp
{
AmpChain::AmpChain (std::unique_ptr<AmpEngine> engineToUse)
    : engine (std::move (engineToUse))
{
}
} // namespace amp_dsp
