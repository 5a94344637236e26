// The parts of SEG-Y that reading and writing share: the EBCDIC table and
// the telling of EBCDIC from ASCII text, the IBM float conversion (its
// loops on every vector level this processor runs, in both byte orders,
// against the value of each IBM float worked out independently), and the
// binary header's field table.
#include "common/cpu_features.h"
#include "segy/segy_binary_header.h"
#include "segy/segy_ebcdic.h"
#include "segy/segy_ibm.h"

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

TEST(SegyEbcdic, IsCodePage037AndItsInverse)
{
    const std::string latin1 = "C 1 CLIENT: Acme 0123456789 abcxyz ABCXYZ .,;:()+-*/=<>'\"!?$%&_@#|";
    const std::uint8_t ebcdic[] = {0xC3, 0x40, 0xF1, 0x40, 0xC3, 0xD3, 0xC9, 0xC5, 0xD5, 0xE3, 0x7A, 0x40,
                                   0xC1, 0x83, 0x94, 0x85, 0x40, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6,
                                   0xF7, 0xF8, 0xF9, 0x40, 0x81, 0x82, 0x83, 0xA7, 0xA8, 0xA9, 0x40, 0xC1,
                                   0xC2, 0xC3, 0xE7, 0xE8, 0xE9, 0x40, 0x4B, 0x6B, 0x5E, 0x7A, 0x4D, 0x5D,
                                   0x4E, 0x60, 0x5C, 0x61, 0x7E, 0x4C, 0x6E, 0x7D, 0x7F, 0x5A, 0x6F, 0x5B,
                                   0x6C, 0x50, 0x6D, 0x7C, 0x7B, 0x4F};
    ASSERT_EQ(latin1.size(), sizeof ebcdic);
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        EXPECT_EQ(segy_ebcdic_to_latin1[ebcdic[i]], std::uint8_t(latin1[i])) << i;
        EXPECT_EQ(segy_latin1_to_ebcdic.to[std::uint8_t(latin1[i])], ebcdic[i]) << i;
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(segy_latin1_to_ebcdic.to[segy_ebcdic_to_latin1[b]], b);
}

TEST(SegyEbcdic, TextToldFromItsBytes)
{
    auto header = [](const std::string &line, bool ebcdic) {
        std::vector<std::uint8_t> h(3200, ' ');
        for (std::size_t i = 0; i < 3200; ++i)
            h[i] = std::uint8_t(i % 80 < line.size() ? line[i % 80] : ' ');
        if (ebcdic)
            for (std::uint8_t &b : h)
                b = segy_latin1_to_ebcdic.to[b];
        return h;
    };
    const std::string lines[] = {"C 1 CLIENT ACME LINE 12", "C01 ====================================", "",
                                 "c 1 lower case only, and digits 0123456789 0123456789 0123456789"};
    for (const std::string &line : lines)
        for (bool ebcdic : {false, true}) {
            const std::vector<std::uint8_t> h = header(line, ebcdic);
            EXPECT_EQ(segy_text_is_ebcdic(h.data(), h.size()), ebcdic) << line;
        }
    const std::vector<std::uint8_t> zeros(3200, 0);
    EXPECT_FALSE(segy_text_is_ebcdic(zeros.data(), zeros.size()));
}

// The value of an IBM float by the definition, in long double arithmetic
// where that is wider than double, rounded to float once.
float ibm_by_definition(std::uint32_t ibm)
{
    const long double v = std::ldexp(static_cast<long double>(ibm & 0xFFFFFF),
                                     4 * (static_cast<int>((ibm >> 24) & 0x7F) - 64) - 24);
    if (v == 0)
        return ibm >> 31 ? -0.0f : 0.0f;
    const float f = v >= std::numeric_limits<float>::max() * (1 + 0x1p-25L) ? std::numeric_limits<float>::infinity()
                                                                            : static_cast<float>(v);
    return ibm >> 31 ? -f : f;
}

TEST(SegyIbm, KnownValues)
{
    struct {
        std::uint32_t ibm;
        float value;
    } const cases[] = {
        {0x41100000u, 1.0f},        {0xC1100000u, -1.0f},     {0x42640000u, 100.0f},
        {0xC276A000u, -118.625f},   {0x40800000u, 0.5f},      {0x00000000u, 0.0f},
        {0x46FFFFFFu, 16777215.0f}, {0x41200000u, 2.0f},      {0x3F100000u, 1.0f / 256},
        {0x7FFFFFFFu, std::numeric_limits<float>::infinity()},
        {0xFFFFFFFFu, -std::numeric_limits<float>::infinity()},
        {0x00100000u, 0.0f},        // 16^-65: far below the smallest float
        {0x21200000u, 0x1p-127f},   // below float's normal range, exact as a subnormal
        {0x60FFFFFFu, 0x1.fffffep127f},
        {0x61100000u, std::numeric_limits<float>::infinity()},  // 2^128
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bits(segy_ibm_to_float(c.ibm)), bits(c.value)) << std::hex << c.ibm;
        EXPECT_EQ(bits(ibm_by_definition(c.ibm)), bits(c.value)) << std::hex << c.ibm;
    }
    EXPECT_EQ(bits(segy_ibm_to_float(0x80000000u)), bits(-0.0f));
}

std::vector<std::uint32_t> ibm_cases()
{
    // Every exponent and sign, with fractions of every count of leading
    // zeros, and random ones.
    std::vector<std::uint32_t> v;
    std::mt19937 gen(26);
    for (std::uint32_t e = 0; e < 256; ++e) {
        for (int lead = 0; lead < 24; ++lead) {
            v.push_back(e << 24 | (0x800000u >> lead));
            v.push_back(e << 24 | (0xFFFFFFu >> lead));
        }
        v.push_back(e << 24 | 0x000001u);
        v.push_back(e << 24 | 0x000003u);
        for (int k = 0; k < 40; ++k)
            v.push_back(e << 24 | (gen() & 0xFFFFFFu));
    }
    for (int k = 0; k < 100000; ++k)
        v.push_back(static_cast<std::uint32_t>(gen()));
    return v;
}

TEST(SegyIbm, EveryValueTheNearestFloat)
{
    for (std::uint32_t ibm : ibm_cases())
        ASSERT_EQ(bits(segy_ibm_to_float(ibm)), bits(ibm_by_definition(ibm))) << std::hex << ibm;
}

TEST(SegyIbm, LoopsOfEveryLevelAndByteOrder)
{
    const std::vector<std::uint32_t> values = ibm_cases();
    for (int level = 0; level <= int(cpu_vector_isa()); ++level)
        for (bool big : {false, true})
            for (std::size_t count : {values.size(), std::size_t(1), std::size_t(7), std::size_t(257)})
                for (std::size_t shift : {0, 1, 3}) {
                    // Stored in the file's order, at an offset of `shift` bytes.
                    std::vector<std::uint8_t> buf(4 * count + shift);
                    for (std::size_t i = 0; i < count; ++i)
                        for (int k = 0; k < 4; ++k)
                            buf[shift + 4 * i + k] = std::uint8_t(values[i] >> (big ? 24 - 8 * k : 8 * k));
                    segy_ibm_to_float_in_place(buf.data() + shift, count, big, vector_isa(level));
                    for (std::size_t i = 0; i < count; ++i) {
                        float f;
                        std::memcpy(&f, buf.data() + shift + 4 * i, 4);
                        ASSERT_EQ(bits(f), bits(segy_ibm_to_float(values[i])))
                            << vector_isa_name(vector_isa(level)) << (big ? " big " : " little ") << std::hex
                            << values[i];
                    }
                }
}

TEST(SegyBinaryHeader, FieldsWhereTheStandardPutsThem)
{
    // 1-based file bytes as SEG-Y counts them.
    struct {
        segy_field f;
        int first_byte;
        int width;
    } const cases[] = {
        {segy_field::job_id, 3201, 4},
        {segy_field::sample_interval, 3217, 2},
        {segy_field::samples_per_trace, 3221, 2},
        {segy_field::format, 3225, 2},
        {segy_field::measurement_system, 3255, 2},
        {segy_field::extended_samples_per_trace, 3269, 4},
        {segy_field::extended_sample_interval, 3273, 8},
        {segy_field::byte_order, 3297, 4},
        {segy_field::major_revision, 3501, 1},
        {segy_field::minor_revision, 3502, 1},
        {segy_field::fixed_length_traces, 3503, 2},
        {segy_field::extended_textual_headers, 3505, 2},
        {segy_field::traces_in_file, 3513, 8},
        {segy_field::first_trace_offset, 3521, 8},
        {segy_field::trailer_stanzas, 3529, 4},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(segy_field_of(c.f).offset + segy_binary_header_offset + 1, c.first_byte) << segy_field_of(c.f).name;
        EXPECT_EQ(segy_field_width(segy_field_of(c.f).type), c.width) << segy_field_of(c.f).name;
    }
}

TEST(SegyBinaryHeader, FieldsReadAndWrittenInEitherOrder)
{
    for (su_byte_order order : {su_byte_order::big, su_byte_order::little}) {
        std::uint8_t h[segy_binary_header_size] = {};
        segy_put_field_bits(h, segy_field::job_id, std::uint32_t(-7), order);
        segy_put_field_bits(h, segy_field::sample_interval, 62, order);
        segy_put_field_bits(h, segy_field::samples_per_trace, 60000, order);
        double dt = 62.5;
        std::uint64_t dt_bits;
        std::memcpy(&dt_bits, &dt, 8);
        segy_put_field_bits(h, segy_field::extended_sample_interval, dt_bits, order);
        segy_put_field_bits(h, segy_field::byte_order, segy_byte_order_constant, order);
        segy_put_field_bits(h, segy_field::traces_in_file, 0x123456789ull, order);
        EXPECT_EQ(segy_field_int(h, segy_field::job_id, order), -7);
        EXPECT_EQ(segy_field_int(h, segy_field::sample_interval, order), 62);
        EXPECT_EQ(segy_field_int(h, segy_field::samples_per_trace, order), 60000);
        EXPECT_EQ(segy_field_double(h, segy_field::extended_sample_interval, order), 62.5);
        EXPECT_EQ(segy_field_int(h, segy_field::traces_in_file, order), 0x123456789ll);
        const std::uint8_t constant_big[] = {1, 2, 3, 4}, constant_little[] = {4, 3, 2, 1};
        EXPECT_EQ(std::memcmp(h + 96, order == su_byte_order::big ? constant_big : constant_little, 4), 0);
    }
}

} // namespace
