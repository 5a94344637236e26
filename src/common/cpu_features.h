// The vector instructions this processor runs, asked of the processor (and,
// for the 256-bit registers, of the operating system) at each call: nothing
// is remembered between calls.
#ifndef IDL_SEISIO_CPU_FEATURES_H
#define IDL_SEISIO_CPU_FEATURES_H

// Ordered: each level includes the ones before it.  `none` on processors
// that are not x86, on x86 processors without SSE2 (before the Pentium 4),
// and for builds by compilers other than GCC and Clang.
// avx512 stands for AVX-512 F and BW (512-bit vectors of every integer width).
enum class vector_isa { none = 0, sse2 = 1, ssse3 = 2, avx2 = 3, avx512 = 4 };

// The highest level the processor runs and the system supports.
vector_isa cpu_vector_isa();

// The level's name, as the benchmark and the tests print it.
const char *vector_isa_name(vector_isa isa);

#endif
