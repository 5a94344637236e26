// The vector instructions this processor runs, asked of the processor (and,
// for the wider registers, of the operating system) each time: nothing is
// remembered between calls.
#ifndef IDL_SEISIO_CPU_FEATURES_H
#define IDL_SEISIO_CPU_FEATURES_H

#include <cstdint>

// Ordered: each level includes the ones before it.  `none` on processors
// that are not x86, on x86 processors without SSE2 (before the Pentium 4),
// and for builds by compilers other than GCC and Clang.
// avx512 stands for AVX-512 F and BW (512-bit vectors of every integer width).
enum class vector_isa { none = 0, sse2 = 1, ssse3 = 2, avx2 = 3, avx512 = 4 };

// The highest level the processor runs and the system supports.
vector_isa cpu_vector_isa();

// The level's name, as the benchmark and the tests print it.
const char *vector_isa_name(vector_isa isa);

// The vector level of one call, asked of the processor only once the call
// has had so many samples to convert that the faster loops repay the
// question: under a hypervisor each CPUID traps, and the question costs
// about 10 µs, while a small record (24 traces of 1500 floats) is read in
// 20.  Until then the scalar level.  One lives on each reader's stack:
// nothing outlives the call.
class call_vector_level {
public:
    // The level for converting `samples` more samples; `weight` 4 for the
    // loops whose vector forms save four times as much a sample as most
    // (the 20-bit unpacking and the byte swap).
    vector_isa for_samples(std::uint64_t samples, unsigned weight = 1)
    {
        if (!asked_) {
            seen_ += samples * weight;
            if (seen_ < threshold)
                return vector_isa::none;
            isa_ = cpu_vector_isa();
            asked_ = true;
        }
        return isa_;
    }

    // Samples (weighted) seen before the processor is asked.
    static constexpr std::uint64_t threshold = 65536;

private:
    std::uint64_t seen_ = 0;
    bool asked_ = false;
    vector_isa isa_ = vector_isa::none;
};

#endif
