#include "cpu_features.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define SEISIO_X86 1
#include <cpuid.h>
#endif

#include <cstdint>

#if defined(SEISIO_X86)
namespace {

// The extended control register XCR0: which register states the operating
// system saves on a context switch.  Only called when CPUID says OSXSAVE.
std::uint32_t xcr0_low()
{
    std::uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return lo;
}

} // namespace
#endif

vector_isa cpu_vector_isa()
{
#if defined(SEISIO_X86)
    // Three CPUID instructions at most: each costs a few microseconds under
    // a hypervisor, which traps it.  __get_cpuid_max returns 0 where there
    // is no CPUID at all (an i486 without it).
    const unsigned max_leaf = __get_cpuid_max(0, nullptr);
    if (max_leaf < 1)
        return vector_isa::none;
    unsigned a, b, c, d;
    __cpuid(1, a, b, c, d);
    if (!(d & (1u << 26)))  // SSE2
        return vector_isa::none;
    if (!(c & (1u << 9)))  // SSSE3
        return vector_isa::sse2;
    const bool avx = (c & (1u << 28)) != 0, osxsave = (c & (1u << 27)) != 0;
    if (!avx || !osxsave || max_leaf < 7)
        return vector_isa::ssse3;
    // AVX2 needs the system to save the YMM registers (XCR0 bits 1 and 2)
    // as well as the processor to have it (leaf 7, EBX bit 5); AVX-512 F and
    // BW (EBX bits 16 and 30) need the opmask and ZMM states too (bits 5-7).
    const std::uint32_t xcr0 = xcr0_low();
    __cpuid_count(7, 0, a, b, c, d);
    if ((xcr0 & 0x06u) != 0x06u || !(b & (1u << 5)))
        return vector_isa::ssse3;
    if ((xcr0 & 0xE6u) != 0xE6u || !(b & (1u << 16)) || !(b & (1u << 30)))
        return vector_isa::avx2;
    return vector_isa::avx512;
#else
    return vector_isa::none;
#endif
}

const char *vector_isa_name(vector_isa isa)
{
    switch (isa) {
    case vector_isa::sse2: return "sse2";
    case vector_isa::ssse3: return "ssse3";
    case vector_isa::avx2: return "avx2";
    case vector_isa::avx512: return "avx512";
    default: return "scalar";
    }
}
