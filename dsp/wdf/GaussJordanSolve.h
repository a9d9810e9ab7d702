#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace amp_dsp::wdf
{
/** Solves A X = B in place on the augmented matrix [A | B] (N rows, N + M columns) by
    Gauss-Jordan elimination with partial pivoting. A later row becomes the pivot only
    when strictly larger; a column whose pivot is below 1e-30 in magnitude is skipped
    rather than divided by, so the solve never faults. Afterwards the right-hand M
    columns hold X. */
template <std::size_t N, std::size_t M>
void gaussJordanSolve (std::array<std::array<double, N + M>, N>& augmented) noexcept
{
    for (std::size_t k = 0; k < N; ++k)
    {
        auto pivotRow = k;
        for (auto row = k + 1; row < N; ++row)
            if (std::abs (augmented[row][k]) > std::abs (augmented[pivotRow][k]))
                pivotRow = row;

        if (std::abs (augmented[pivotRow][k]) < 1.0e-30)
            continue;

        if (pivotRow != k)
            std::swap (augmented[pivotRow], augmented[k]);

        const auto pivot = augmented[k][k];
        for (auto& entry : augmented[k])
            entry /= pivot;

        for (std::size_t row = 0; row < N; ++row)
        {
            if (row == k)
                continue;
            const auto factor = augmented[row][k];
            if (factor == 0.0)
                continue;
            for (std::size_t col = 0; col < N + M; ++col)
                augmented[row][col] -= factor * augmented[k][col];
        }
    }
}
} // namespace amp_dsp::wdf
