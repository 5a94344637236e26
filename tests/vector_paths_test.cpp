// The vector paths of the sample conversions give, bit for bit, what the
// scalar code gives: the packed 20-bit unpacking, the conversion loops of
// the other formats and the byte swap of big-endian SU samples, on every
// vector level this processor runs, for every scale the descaling can have,
// every length (the vector loops leave tails) and every placement of the
// output (their stores are unaligned).
#include "common/byte_swap.h"
#include "common/cpu_features.h"
#include "seg2/seg2_convert.h"
#include "seg2/seg2_reader.h"
#include "seg2_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::uint32_t bits(float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// The levels below and at this processor's, the scalar code first.
std::vector<vector_isa> levels_here()
{
    std::vector<vector_isa> v;
    for (int l = 0; l <= int(cpu_vector_isa()); ++l)
        v.push_back(vector_isa(l));
    return v;
}

// The level whose results the others must give.  The scalar code of the
// x86-64 build works in SSE2, whose double arithmetic rounds every product
// to a double as the descaling is defined; the 32-bit x86 build's scalar
// code works in the x87 unit, which keeps more precision between operations
// than the definition allows, so there the SSE2 loops are the reference and
// the x87 ones are held to them only where no product is rounded (no scale).
vector_isa reference_level()
{
#if defined(__i386__)
    if (cpu_vector_isa() >= vector_isa::sse2)
        return vector_isa::sse2;
#endif
    return vector_isa::none;
}

bool held_to_reference(vector_isa isa, const sample_scale &s)
{
#if defined(__i386__)
    if (isa == vector_isa::none && reference_level() != vector_isa::none)
        return !s.descale;
#endif
    (void)isa;
    (void)s;
    return true;
}

// Scales as DESCALING_FACTOR / STACK can give them: none, ordinary ones, one
// whose products pass float's range, one whose products fall below it, a
// negative one and NaN (a factor written "nan").
std::vector<sample_scale> scales()
{
    std::vector<sample_scale> v;
    v.push_back(sample_scale());
    for (const auto &fs : std::vector<std::pair<float, std::int32_t>>{
             {0.0125f, 4}, {2.0f, 4}, {3e38f, 1}, {1e-45f, 7}, {-2.5f, 3}, {1.0f, -1}})
        v.push_back(seg2_sample_scale(fs.first, fs.second));
    sample_scale nan_scale;
    nan_scale.descale = true;
    nan_scale.scale = std::numeric_limits<double>::quiet_NaN();
    v.push_back(nan_scale);
    return v;
}

std::string describe(const sample_scale &s)
{
    return s.descale ? "scale " + std::to_string(s.scale) : "no scale";
}

// Packed groups from (exponent, mantissa) pairs, four to a group.
std::vector<std::uint16_t> pack(const std::vector<std::pair<int, std::uint16_t>> &samples)
{
    std::vector<std::uint16_t> w;
    for (std::size_t g = 0; g + 4 <= samples.size(); g += 4) {
        std::uint16_t e = 0;
        for (int k = 0; k < 4; ++k)
            e = std::uint16_t(e | (samples[g + std::size_t(k)].first & 15) << (4 * k));
        w.push_back(e);
        for (int k = 0; k < 4; ++k)
            w.push_back(samples[g + std::size_t(k)].second);
    }
    return w;
}

// Converts the packed words at every level and expects the scalar result;
// the output starts `shift` floats into its buffer, and guard values on
// both sides must stay as they were.
void expect_20bit_paths_agree(const std::vector<std::uint16_t> &packed, const std::string &what)
{
    const std::uint64_t count = packed.size() / 5 * 4;
    constexpr float guard = -7777.0f;
    for (const sample_scale &s : scales()) {
        std::vector<std::uint16_t> in = packed;
        std::vector<float> want(count + 1, guard);
        convert_seg2_20bit(in.data(), want.data(), count, s, reference_level());
        for (vector_isa isa : levels_here()) {
            if (!held_to_reference(isa, s))
                continue;
            for (std::size_t shift = 0; shift < 4; ++shift) {
                std::vector<float> out(count + 8, guard);
                in = packed;
                convert_seg2_20bit(in.data(), out.data() + shift, count, s, isa);
                const std::string tag = what + ", " + vector_isa_name(isa) + ", " + describe(s) +
                                        ", output " + std::to_string(shift) + " floats in";
                for (std::size_t k = 0; k < shift; ++k)
                    ASSERT_EQ(bits(out[k]), bits(guard)) << tag << ": written before the output";
                for (std::size_t k = shift + count; k < out.size(); ++k)
                    ASSERT_EQ(bits(out[k]), bits(guard)) << tag << ": written past the output";
                for (std::uint64_t j = 0; j < count; ++j)
                    ASSERT_EQ(bits(out[shift + j]), bits(want[j])) << tag << ", sample " << j << ": "
                                                                   << out[shift + j] << ", want " << want[j];
            }
        }
    }
}

TEST(VectorPaths, TheProcessorsLevel)
{
    // Shown in the log, so that a run says which paths it has tested.
    std::printf("vector level of this processor: %s\n", vector_isa_name(cpu_vector_isa()));
    EXPECT_EQ(std::string(vector_isa_name(vector_isa::none)), "scalar");
}

TEST(VectorPaths, Unpack20EveryExponentWithTheMantissaExtremes)
{
    // Every exponent with each extreme mantissa, and each such sample in
    // each of the four places of a group (each takes its exponent from
    // other bits of the exponent word).
    const std::uint16_t mantissas[] = {0x0000, 0x0001, 0xFFFF, 0x7FFF, 0x8000, 0x8001, 0x7FFE, 0x5555, 0xAAAA, 0x0100};
    std::vector<std::pair<int, std::uint16_t>> samples;
    for (int e = 0; e < 16; ++e)
        for (std::uint16_t m : mantissas)
            samples.push_back({e, m});
    std::vector<std::pair<int, std::uint16_t>> placed;
    for (std::size_t turn = 0; turn < 4; ++turn)
        for (std::size_t k = 0; k < samples.size(); ++k)
            placed.push_back(samples[(k + turn) % samples.size()]);
    expect_20bit_paths_agree(pack(placed), "exponents 0-15, mantissa extremes");

    // And the values themselves, which the scalar decoder defines.
    const std::vector<std::uint16_t> group = pack({{15, 0x8000}, {15, 0x7FFF}, {0, 0xFFFF}, {14, 0x0001}});
    for (vector_isa isa : levels_here()) {
        // A group alone is left to the scalar code; three of them are not.
        std::vector<std::uint16_t> three;
        for (int k = 0; k < 3; ++k)
            three.insert(three.end(), group.begin(), group.end());
        std::vector<float> o(12);
        convert_seg2_20bit(three.data(), o.data(), 12, sample_scale(), isa);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o[std::size_t(4 * k)], -1073741824.0f) << vector_isa_name(isa);
            EXPECT_EQ(o[std::size_t(4 * k + 1)], 1073709056.0f) << vector_isa_name(isa);
            EXPECT_EQ(o[std::size_t(4 * k + 2)], -1.0f) << vector_isa_name(isa);
            EXPECT_EQ(o[std::size_t(4 * k + 3)], 16384.0f) << vector_isa_name(isa);
        }
    }
}

TEST(VectorPaths, Unpack20RandomInputOfEveryLength)
{
    std::mt19937 rng(20240601);
    auto random_words = [&](std::size_t groups) {
        std::vector<std::uint16_t> w(groups * 5);
        for (auto &x : w)
            x = std::uint16_t(rng());
        return w;
    };
    // Short runs: every number of groups a vector loop can leave over.
    for (std::size_t groups = 0; groups <= 20; ++groups)
        expect_20bit_paths_agree(random_words(groups), std::to_string(groups) + " random groups");
    // A large one, longer than the scalar code's pieces.
    expect_20bit_paths_agree(random_words(100003), "100003 random groups");
    // The same against the decoder of the format itself, without a scale.
    const std::vector<std::uint16_t> words = random_words(4099);
    std::vector<std::int32_t> ints(4099 * 4);
    decode_seg2_20bit(words.data(), ints.data(), std::int32_t(ints.size()));
    for (vector_isa isa : levels_here()) {
        std::vector<std::uint16_t> in = words;
        std::vector<float> out(ints.size());
        convert_seg2_20bit(in.data(), out.data(), out.size(), sample_scale(), isa);
        for (std::size_t j = 0; j < ints.size(); ++j)
            ASSERT_EQ(out[j], float(ints[j])) << vector_isa_name(isa) << ", sample " << j;
    }
}

// Stored samples of each other format: extremes and special values first,
// then random bit patterns, little-endian as the file holds them.
std::vector<std::uint8_t> stored_samples(int code, std::size_t n, std::mt19937 &rng)
{
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint64_t v, int width) {
        for (int k = 0; k < width; ++k)
            b.push_back(std::uint8_t(v >> (8 * k)));
    };
    auto put_float = [&](float f) { put(bits(f), 4); };
    auto put_double = [&](double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        put(u, 8);
    };
    const float fspecial[] = {0.0f, -0.0f, 1.0f, -1.5f, std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1e-38f, 16777217.0f};
    const double dspecial[] = {0.0, -0.0, 0.1, -1e300, 1e300, 3.4028235677973366e38, 3.4028235e38,
                               1e-320, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 16777217.0, -2147483649.0};
    switch (code) {
    case 1:
        for (std::uint64_t v : {0x0000u, 0x8000u, 0x7FFFu, 0xFFFFu, 0x0001u})
            put(v, 2);
        break;
    case 2:
        for (std::uint64_t v : {0x00000000u, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x01000001u, 0xFEFFFFFFu})
            put(v, 4);
        break;
    case 4:
        for (float f : fspecial)
            put_float(f);
        break;
    case 5:
        for (double d : dspecial)
            put_double(d);
        break;
    default:
        break;
    }
    const int width = code == 1 ? 2 : code == 5 ? 8 : 4;
    while (b.size() < n * std::size_t(width)) {
        const std::uint64_t r = (std::uint64_t(rng()) << 32) | rng();
        if (code == 4 || code == 5) {
            // Random values over a wide range, so that scaled ones reach both
            // ends of float's range; NaNs only from the list above.
            const double mag = std::ldexp(double(r >> 11) / 9007199254740992.0, int(rng() % 300) - 150);
            if (code == 4)
                put_float(float(r & 1 ? -mag : mag));
            else
                put_double(r & 1 ? -mag : mag);
        } else {
            put(r, width);
        }
    }
    b.resize(n * std::size_t(width));
    return b;
}

TEST(VectorPaths, ConversionLoopsOfTheOtherFormats)
{
    std::mt19937 rng(7);
    for (int code : {1, 2, 4, 5}) {
        for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(31), std::size_t(33),
                              std::size_t(100), std::size_t(40001)}) {
            const std::vector<std::uint8_t> stored = stored_samples(code, n, rng);
            for (const sample_scale &s : scales()) {
                // NaN samples times a NaN scale give either NaN, by the order
                // of the operands; a file gives one or the other, not both.
                if (std::isnan(s.scale) && (code == 4 || code == 5))
                    continue;
                std::vector<std::uint8_t> in = stored;
                std::vector<float> want(n + 1);
                convert_seg2_samples(code, in.data(), want.data(), n, s, reference_level());
                for (vector_isa isa : levels_here()) {
                    if (!held_to_reference(isa, s))
                        continue;
                    const std::string tag = "code " + std::to_string(code) + ", " + std::to_string(n) +
                                            " samples, " + vector_isa_name(isa) + ", " + describe(s);
                    in = stored;
                    std::vector<float> out(n + 3, -7777.0f);
                    convert_seg2_samples(code, in.data(), out.data() + 1, n, s, isa);
                    ASSERT_EQ(bits(out[0]), bits(-7777.0f)) << tag;
                    ASSERT_EQ(bits(out[n + 1]), bits(-7777.0f)) << tag;
                    for (std::size_t j = 0; j < n; ++j)
                        ASSERT_EQ(bits(out[j + 1]), bits(want[j])) << tag << ", sample " << j;
                    if (code == 4) {
                        // In place, as the trace read descales code 4.
                        std::vector<float> v(n + 1);
                        std::memcpy(v.data(), stored.data(), stored.size());
                        descale_in_place(v.data(), n, s, isa);
                        std::vector<float> ref(n + 1);
                        std::memcpy(ref.data(), stored.data(), stored.size());
                        descale_in_place(ref.data(), n, s, reference_level());
                        for (std::size_t j = 0; j < n; ++j)
                            ASSERT_EQ(bits(v[j]), bits(ref[j])) << tag << ", in place, sample " << j;
                    }
                }
            }
        }
    }
}

TEST(VectorPaths, ByteSwapOfEveryLengthAndPlace)
{
    std::mt19937 rng(11);
    std::vector<std::uint8_t> base(4 * 300 + 8);
    for (auto &b : base)
        b = std::uint8_t(rng());
    for (vector_isa isa : levels_here())
        for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(15),
                                  std::size_t(16), std::size_t(17), std::size_t(63), std::size_t(300)})
            for (std::size_t at = 0; at < 4; ++at) {
                std::vector<std::uint8_t> b = base;
                swap32_in_place(b.data() + at, count, isa);
                for (std::size_t k = 0; k < b.size(); ++k) {
                    const bool inside = k >= at && k < at + 4 * count;
                    const std::size_t src = inside ? at + (k - at) / 4 * 4 + 3 - (k - at) % 4 : k;
                    ASSERT_EQ(b[k], base[src]) << vector_isa_name(isa) << ", " << count << " values from byte "
                                               << at << ", byte " << k;
                }
            }
}

// The trace read turns to the vector code once it has met 65,536 samples
// (weighted): a file long enough for that, every format twice, read
// through the exported entry point, gives in every trace what the
// reference conversion of its data block gives.
TEST(VectorPaths, TraceReadOfALongFile)
{
    const std::size_t ns = 4 * 4099;
    std::mt19937 rng(5);
    seg2w::file f;
    for (int round = 0; round < 2; ++round)
        for (int code = 1; code <= 5; ++code) {
            std::vector<double> v(ns);
            for (auto &x : v) {
                const double m = double(std::int16_t(rng()));
                x = code == 3 ? m * double(1 << (rng() % 16)) : code == 2 ? m * 65537.0 : code == 1 ? m : m / 3.0;
            }
            f.traces.push_back(seg2w::make_trace(code, v, "0.001", {"DESCALING_FACTOR 0.0125", "STACK 4"}));
        }
    const auto r = ts::traces(idl_read_seg2_traces, ts::write_file("long.sg2", seg2w::build(f).data),
                              std::int32_t(f.traces.size()), std::int32_t(ns), f.traces.size() * ns);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.guards_intact);
    const sample_scale s = seg2_sample_scale(0.0125f, 4);
    for (std::size_t i = 0; i < f.traces.size(); ++i) {
        const seg2w::trace &t = f.traces[i];
        std::vector<std::uint8_t> block = t.data;
        std::vector<float> want(ns);
        if (t.code == 3)
            convert_seg2_20bit(reinterpret_cast<std::uint16_t *>(block.data()), want.data(), ns, s,
                               reference_level());
        else
            convert_seg2_samples(t.code, block.data(), want.data(), ns, s, reference_level());
        for (std::size_t j = 0; j < ns; ++j)
            ASSERT_EQ(bits(r.data[i * ns + j]), bits(want[j])) << "trace " << i + 1 << " (code " << int(t.code)
                                                               << "), sample " << j;
    }
}

#if defined(_WIN32) && defined(__i386__)
// void seisio_run_offset(fn, ctx, offset), cdecl: calls fn(ctx) with the
// stack pointer `offset` bytes below a 16-byte boundary before ctx is
// pushed, as a host that keeps its stack aligned to 4 bytes only (IDL on
// 32-bit Windows may) can enter the library.
extern "C" void seisio_run_offset(void (*fn)(void *), void *ctx, int offset);
asm(R"(
    .text
    .globl _seisio_run_offset
    .def _seisio_run_offset; .scl 2; .type 32; .endef
_seisio_run_offset:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    movl  %esp, %esi
    andl  $-16, %esp
    subl  16(%ebp), %esp
    pushl 12(%ebp)
    call  *8(%ebp)
    movl  %esi, %esp
    popl  %esi
    popl  %ebp
    ret
)");

struct offset_run {
    vector_isa isa;
    std::vector<std::uint16_t> packed;
    std::vector<float> out;
    std::vector<std::uint8_t> swapped;
};

extern "C" void run_kernels(void *ctx)
{
    auto *r = static_cast<offset_run *>(ctx);
    convert_seg2_20bit(r->packed.data(), r->out.data(), r->out.size(), seg2_sample_scale(0.0125f, 4), r->isa);
    swap32_in_place(r->swapped.data(), r->swapped.size() / 4, r->isa);
}

// Every kernel entered from a stack at each 4-byte offset from a 16-byte
// boundary gives what it gives from an aligned one, and does not fault.
TEST(VectorPaths, KernelsOnAStackAlignedTo4Bytes)
{
    std::mt19937 rng(3);
    std::vector<std::uint16_t> packed(5 * 1001);
    for (auto &w : packed)
        w = std::uint16_t(rng());
    std::vector<std::uint8_t> bytes(4 * 999);
    for (auto &b : bytes)
        b = std::uint8_t(rng());
    for (vector_isa isa : levels_here()) {
        offset_run aligned{isa, packed, std::vector<float>(4 * 1001), bytes};
        run_kernels(&aligned);
        for (int offset = 0; offset < 16; offset += 4) {
            offset_run r{isa, packed, std::vector<float>(4 * 1001), bytes};
            seisio_run_offset(run_kernels, &r, offset);
            EXPECT_TRUE(r.out == aligned.out) << vector_isa_name(isa) << ", offset " << offset;
            EXPECT_TRUE(r.swapped == aligned.swapped) << vector_isa_name(isa) << ", offset " << offset;
        }
    }
}
#endif

} // namespace
