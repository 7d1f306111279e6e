#pragma once

// Loops over pixels or runs are also compiled for AVX2 (twice the lanes), chosen when the program loads on
// a processor that has it. GCC only: clang wants the clones named where the header first declares the
// members.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZM_PIXEL_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define ZM_PIXEL_LOOPS
#endif
