#include "byte_swap.h"

#include "vector_target.h"

#include <cstdint>
#include <cstring>

namespace {

// One pass, without branches: the compiler turns it into byte shuffles of
// whole vectors for the instruction set of the function it is inlined into
// (SSE2 has no byte shuffle, so the baseline swaps a value at a time).
__attribute__((always_inline)) inline void swap_loop(unsigned char *b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v;
        std::memcpy(&v, b + 4 * i, 4);
        v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        std::memcpy(b + 4 * i, &v, 4);
    }
}

#if defined(SEISIO_VECTOR_X86)
SEISIO_VECTOR_KERNEL("ssse3") void swap_ssse3(unsigned char *b, std::size_t count) { swap_loop(b, count); }
SEISIO_VECTOR_KERNEL("avx2") void swap_avx2(unsigned char *b, std::size_t count) { swap_loop(b, count); }
#if defined(__clang__)
SEISIO_VECTOR_KERNEL("avx512f,avx512bw") void swap_avx512(unsigned char *b, std::size_t count)
#else
SEISIO_VECTOR_KERNEL("avx512f,avx512bw,prefer-vector-width=512")
void swap_avx512(unsigned char *b, std::size_t count)
#endif
{
    swap_loop(b, count);
}
#endif

} // namespace

void swap32_in_place(void *buf, std::size_t count, vector_isa isa)
{
    auto *b = static_cast<unsigned char *>(buf);
#if defined(SEISIO_VECTOR_X86)
    switch (isa) {
    case vector_isa::avx512: return swap_avx512(b, count);
    case vector_isa::avx2: return swap_avx2(b, count);
    case vector_isa::ssse3: return swap_ssse3(b, count);
    default: break;
    }
#endif
    (void)isa;
    swap_loop(b, count);
}
