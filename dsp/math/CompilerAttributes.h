#pragma once

// The compiler-specific attributes the signal path relies on, in one place. GCC and Clang
// are the compilers the project builds with.

/** Forces a function inline where a call would split a loop body whose two channels'
    chains of dependent operations are meant to interleave. */
#define VELMORA_FORCE_INLINE __attribute__ ((always_inline)) inline
/** The same for a lambda, written after its parameter list. */
#define VELMORA_FORCE_INLINE_LAMBDA __attribute__ ((always_inline))

/** Declares a type as a compiler vector of the given size in bytes. */
#define VELMORA_VECTOR_BYTES(bytes) __attribute__ ((vector_size (bytes)))
