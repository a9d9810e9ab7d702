#pragma once

#include <stdexcept>
#include <string>

namespace velmora_render
{
/** A failure the user can act on: printed as one line, exit status 2, nothing written. */
struct RenderError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

constexpr int badInputExitStatus = 2;
} // namespace velmora_render
