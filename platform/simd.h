// SIMD intrinsics: the one place that includes them.
//
// PLATFORM_HAS_SSE2 is 1 when the build targets SSE2 (every x86-64 build),
// and then the SSE2 intrinsics of <emmintrin.h> are available. Code that uses
// them keeps a portable form beside, chosen when the macro is 0, and tests
// both against each other. No MMX (__m64) intrinsics are used anywhere.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLATFORM_HAS_SSE2 1
#else
#define PLATFORM_HAS_SSE2 0
#endif

// PLATFORM_VECTOR_CLONES on a pixel loop builds it twice, for AVX2 and for
// the baseline, and picks one when the program is loaded (GCC's
// target_clones). Both copies come from the same plain C++, so their results
// are identical; only the vector width differs. Not under ThreadSanitizer:
// the pick runs before ThreadSanitizer has started, and a program with such
// a loop crashes as it loads (GCC 12).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PLATFORM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PLATFORM_VECTOR_CLONES
#endif
