/*
 * Moves doubles between two separate records and one record whose fields each hold both values,
 * first in lane 0 and second in lane 1. joinLanes and splitLanes recurse through the type: a
 * record is unpacked through its tie, an array element by element, until a Lanes2 meets two
 * doubles. Overload resolution picks the step at compile time, and nothing is allocated or kept
 * between calls.
 */
#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dsp/math/Lanes.h"

namespace amp_dsp::math
{
/** Two records of one kind (a stage's state or coefficients, with double fields) into one of
    the same kind in two lanes, and back: so a pair runs its two stages' records side by side.
    A record lists its fields once, in a static tie (record) that returns std::tie of them;
    the fields are doubles, arrays of them or such records. */
namespace lane_transfer_detail
{
// Chosen when Record::tie cannot be called on a Record lvalue. For double or Lanes2 the expression
// in the specialisation below is a substitution failure, not an error, so they land here.
template <typename Record, typename = void>
struct HasTie : std::false_type
{
};
template <typename Record>
struct HasTie<Record, std::void_t<decltype (Record::tie (std::declval<Record&>()))>> : std::true_type
{
};

template <typename Both, typename One>
using IfRecords = std::enable_if_t<HasTie<Both>::value && HasTie<One>::value>;
} // namespace lane_transfer_detail

VELMORA_FORCE_INLINE void joinLanes (Lanes2& both, double first, double second) noexcept { both = lanes2 (first, second); }
VELMORA_FORCE_INLINE void splitLanes (Lanes2 both, double& first, double& second) noexcept
{
    first = both[0];
    second = both[1];
}

// Declared ahead of the definitions because the overloads call one another: a record may hold
// arrays and an array may hold records. For std::array of doubles, argument-dependent lookup
// searches only std, so joinEach finds these overloads only if they are already declared.
template <typename Both, typename One, size_t N>
VELMORA_FORCE_INLINE void joinLanes (std::array<Both, N>& both, const std::array<One, N>& first, const std::array<One, N>& second) noexcept;
template <typename Both, typename One, size_t N>
VELMORA_FORCE_INLINE void splitLanes (const std::array<Both, N>& both, std::array<One, N>& first, std::array<One, N>& second) noexcept;
template <typename Both, typename One>
VELMORA_FORCE_INLINE lane_transfer_detail::IfRecords<Both, One> joinLanes (Both& both, const One& first, const One& second) noexcept;
template <typename Both, typename One>
VELMORA_FORCE_INLINE lane_transfer_detail::IfRecords<Both, One> splitLanes (const Both& both, One& first, One& second) noexcept;

namespace lane_transfer_detail
{
// The tuple is const but holds references, so std::get still gives writable fields. Fields pair by
// position, so both ties must list them in the same order.
template <typename Both, typename One, size_t... i>
VELMORA_FORCE_INLINE void joinEach (const Both& both, const One& first, const One& second, std::index_sequence<i...>) noexcept
{
    (joinLanes (std::get<i> (both), std::get<i> (first), std::get<i> (second)), ...);
}

template <typename Both, typename One, size_t... i>
VELMORA_FORCE_INLINE void splitEach (const Both& both, const One& first, const One& second, std::index_sequence<i...>) noexcept
{
    (splitLanes (std::get<i> (both), std::get<i> (first), std::get<i> (second)), ...);
}
} // namespace lane_transfer_detail

template <typename Both, typename One, size_t N>
VELMORA_FORCE_INLINE void joinLanes (std::array<Both, N>& both, const std::array<One, N>& first, const std::array<One, N>& second) noexcept
{
    for (size_t i = 0; i < N; ++i)
        joinLanes (both[i], first[i], second[i]);
}

template <typename Both, typename One, size_t N>
VELMORA_FORCE_INLINE void splitLanes (const std::array<Both, N>& both, std::array<One, N>& first, std::array<One, N>& second) noexcept
{
    for (size_t i = 0; i < N; ++i)
        splitLanes (both[i], first[i], second[i]);
}

template <typename Both, typename One>
VELMORA_FORCE_INLINE lane_transfer_detail::IfRecords<Both, One> joinLanes (Both& both, const One& first, const One& second) noexcept
{
    // tie must also accept a const record, as first and second are const here.
    const auto fields = Both::tie (both);
    lane_transfer_detail::joinEach (fields, One::tie (first), One::tie (second),
                                    std::make_index_sequence<std::tuple_size_v<decltype (fields)>> {});
}

template <typename Both, typename One>
VELMORA_FORCE_INLINE lane_transfer_detail::IfRecords<Both, One> splitLanes (const Both& both, One& first, One& second) noexcept
{
    // The field count comes from Both's tie.
    const auto fields = Both::tie (both);
    lane_transfer_detail::splitEach (fields, One::tie (first), One::tie (second),
                                     std::make_index_sequence<std::tuple_size_v<decltype (fields)>> {});
}

/** joinLanes into a new record. */
template <typename Both, typename One>
VELMORA_FORCE_INLINE Both joinedLanes (const One& first, const One& second) noexcept
{
    // Value-initialised first, so a member that tie leaves out keeps its initial value. Fields {1,
    // 2} and {3, 4} join to {1, 3} and {2, 4}.
    Both both {};
    joinLanes (both, first, second);
    return both;
}
} // namespace amp_dsp::math
