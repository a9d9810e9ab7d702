#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "dsp/math/CompilerAttributes.h"
#include "dsp/math/LaneTransfer.h"
#include "dsp/math/Lanes.h"

namespace amp_dsp
{
/** A stage's per-sample step run in a caller's loop, for one stage (Sample double) or two
    side by side in two lanes (two channels' stages, or two stages of one channel): the
    stage's signal state is copied into this object, which the caller's stores into its
    samples cannot reach, so it stays in registers; the step's coefficients likewise (each
    lane its own stage's); both lanes hand their state back at the end. The step is forced
    inline, so that the bodies of several runs in one loop interleave.

    Part describes one recursion of a stage:
      Part::State<Sample>                  the signal state, with a static tie of its fields
      Part::Step<Sample>                   the coefficients, with
                                           Sample operator() (State<Sample>&, Sample x, extra...)
      Part::stateOf (Stage&)               the stage's own state
      Part::stepOf (const Stage&)          its coefficients (a step that must follow the
                                           stage while it runs, as the tone stack's pots,
                                           takes the stage itself)
      Part::stepOf (const Stage&, const Stage&)   two stages' in two lanes; without it the
                                           runner joins the two stages' own steps (their
                                           Step<Sample> with a static tie of its fields) */
template <typename Part, typename Sample>
class StageLanes
{
public:
    using Stage = typename Part::Stage;
    using State = typename Part::template State<Sample>;
    using Step = typename Part::template Step<Sample>;
    static constexpr size_t numLanes = std::is_same_v<Sample, double> ? 1 : 2;

    explicit StageLanes (Stage& only) noexcept : stages { &only }, step (Part::stepOf (only)), state (Part::stateOf (only))
    {
        static_assert (numLanes == 1);
    }

    StageLanes (Stage& first, Stage& second) noexcept
        : stages { &first, &second },
          step (pairStepOf (first, second)),
          state (math::joinedLanes<State> (Part::stateOf (first), Part::stateOf (second)))
    {
        static_assert (numLanes == 2);
    }

    ~StageLanes()
    {
        if constexpr (numLanes == 1)
            Part::stateOf (*stages[0]) = state;
        else
            math::splitLanes (state, Part::stateOf (*stages[0]), Part::stateOf (*stages[1]));
    }

    StageLanes (const StageLanes&) = delete;
    StageLanes& operator= (const StageLanes&) = delete;

    template <typename... Extra>
    VELMORA_FORCE_INLINE Sample operator() (Sample x, Extra... extra) noexcept
    {
        return step (state, x, extra...);
    }

private:
    template <typename, typename = void>
    struct HasPairStep : std::false_type
    {
    };
    template <typename P>
    struct HasPairStep<P, std::void_t<decltype (P::stepOf (std::declval<Stage&>(), std::declval<Stage&>()))>>
        : std::true_type
    {
    };

    static Step pairStepOf (Stage& first, Stage& second) noexcept
    {
        if constexpr (HasPairStep<Part>::value)
            return Part::stepOf (first, second);
        else
            return math::joinedLanes<Step> (Part::stepOf (first), Part::stepOf (second));
    }

    std::array<Stage*, numLanes> stages;
    const Step step;
    State state;
};
/** StageLanes of the stages' Part, one stage or two. */
template <typename Part, typename Stage, size_t numStages>
StageLanes<Part, math::SampleOf<numStages>> lanesOf (const std::array<Stage*, numStages>& stages) noexcept
{
    if constexpr (numStages == 1)
        return StageLanes<Part, double> (*stages[0]);
    else
        return StageLanes<Part, math::Lanes2> (*stages[0], *stages[1]);
}

/** A sample of two lanes from two runs' samples x and y, through a step (with any further
    arguments), and back. */
template <typename Step, typename... Extra>
VELMORA_FORCE_INLINE void throughLanes (Step& step, double& x, double& y, Extra... extra) noexcept
{
    const auto both = step (math::lanes2 (x, y), extra...);
    x = both[0];
    y = both[1];
}

/** Several recursions in one loop, run k over lengths[k] samples (run (n) takes sample n):
    their chains of dependent operations, independent of one another, overlap. */
template <typename... Runs>
VELMORA_FORCE_INLINE void runInterleaved (const std::array<size_t, sizeof...(Runs)>& lengths, Runs&&... runs) noexcept
{
    size_t longest = 0;
    for (const auto length : lengths)
        longest = std::max (longest, length);
    for (size_t n = 0; n < longest; ++n)
    {
        size_t k = 0;
        ((n < lengths[k++] ? runs (n) : void()), ...);
    }
}
} // namespace amp_dsp
