// The words of an SU trace header by their Seismic Unix names: where each
// lies in the 240 bytes, how wide it is and how it reads.  The layout is
// SEG-Y's trace header as Seismic Unix names it, with its own words from
// byte 181 on (d1 ... unscale, ntr, mark, shortpad, unass).
#ifndef IDL_SEISIO_SU_HEADER_WORDS_H
#define IDL_SEISIO_SU_HEADER_WORDS_H

#include "su_walk.h"

#include <cstdint>
#include <cstring>

enum class su_word_type {
    int32,   // 4-byte signed integer
    int16,   // 2-byte signed integer
    uint16,  // 2-byte unsigned integer (ns and dt)
    float32  // 4-byte IEEE float
};

struct su_header_word {
    const char *name;
    int offset;  // from the start of the header, counted from 0
    su_word_type type;
};

inline constexpr int su_word_width(su_word_type t)
{
    return t == su_word_type::int16 || t == su_word_type::uint16 ? 2 : 4;
}

// Every named word, in the order of the header.  The 14 2-byte words of
// unass follow them (su_unass_offset).
inline constexpr su_header_word su_header_words[] = {
    {"tracl", 0, su_word_type::int32},     {"tracr", 4, su_word_type::int32},
    {"fldr", 8, su_word_type::int32},      {"tracf", 12, su_word_type::int32},
    {"ep", 16, su_word_type::int32},       {"cdp", 20, su_word_type::int32},
    {"cdpt", 24, su_word_type::int32},     {"trid", 28, su_word_type::int16},
    {"nvs", 30, su_word_type::int16},      {"nhs", 32, su_word_type::int16},
    {"duse", 34, su_word_type::int16},     {"offset", 36, su_word_type::int32},
    {"gelev", 40, su_word_type::int32},    {"selev", 44, su_word_type::int32},
    {"sdepth", 48, su_word_type::int32},   {"gdel", 52, su_word_type::int32},
    {"sdel", 56, su_word_type::int32},     {"swdep", 60, su_word_type::int32},
    {"gwdep", 64, su_word_type::int32},    {"scalel", 68, su_word_type::int16},
    {"scalco", 70, su_word_type::int16},   {"sx", 72, su_word_type::int32},
    {"sy", 76, su_word_type::int32},       {"gx", 80, su_word_type::int32},
    {"gy", 84, su_word_type::int32},       {"counit", 88, su_word_type::int16},
    {"wevel", 90, su_word_type::int16},    {"swevel", 92, su_word_type::int16},
    {"sut", 94, su_word_type::int16},      {"gut", 96, su_word_type::int16},
    {"sstat", 98, su_word_type::int16},    {"gstat", 100, su_word_type::int16},
    {"tstat", 102, su_word_type::int16},   {"laga", 104, su_word_type::int16},
    {"lagb", 106, su_word_type::int16},    {"delrt", 108, su_word_type::int16},
    {"muts", 110, su_word_type::int16},    {"mute", 112, su_word_type::int16},
    {"ns", su_ns_offset, su_word_type::uint16}, {"dt", su_dt_offset, su_word_type::uint16},
    {"gain", 118, su_word_type::int16},    {"igc", 120, su_word_type::int16},
    {"igi", 122, su_word_type::int16},     {"corr", 124, su_word_type::int16},
    {"sfs", 126, su_word_type::int16},     {"sfe", 128, su_word_type::int16},
    {"slen", 130, su_word_type::int16},    {"styp", 132, su_word_type::int16},
    {"stas", 134, su_word_type::int16},    {"stae", 136, su_word_type::int16},
    {"tatyp", 138, su_word_type::int16},   {"afilf", 140, su_word_type::int16},
    {"afils", 142, su_word_type::int16},   {"nofilf", 144, su_word_type::int16},
    {"nofils", 146, su_word_type::int16},  {"lcf", 148, su_word_type::int16},
    {"hcf", 150, su_word_type::int16},     {"lcs", 152, su_word_type::int16},
    {"hcs", 154, su_word_type::int16},     {"year", 156, su_word_type::int16},
    {"day", 158, su_word_type::int16},     {"hour", 160, su_word_type::int16},
    {"minute", 162, su_word_type::int16},  {"sec", 164, su_word_type::int16},
    {"timbas", 166, su_word_type::int16},  {"trwf", 168, su_word_type::int16},
    {"grnors", 170, su_word_type::int16},  {"grnofr", 172, su_word_type::int16},
    {"grnlof", 174, su_word_type::int16},  {"gaps", 176, su_word_type::int16},
    {"otrav", 178, su_word_type::int16},   {"d1", 180, su_word_type::float32},
    {"f1", 184, su_word_type::float32},    {"d2", 188, su_word_type::float32},
    {"f2", 192, su_word_type::float32},    {"ungpow", 196, su_word_type::float32},
    {"unscale", 200, su_word_type::float32}, {"ntr", 204, su_word_type::int32},
    {"mark", 208, su_word_type::int16},    {"shortpad", 210, su_word_type::int16},
};

constexpr int su_header_word_count = sizeof su_header_words / sizeof su_header_words[0];
constexpr int su_unass_offset = 212;
constexpr int su_unass_count = 14;  // 2-byte signed words, up to byte 240

// The words lie one after another from byte 0 and unass ends the header:
// the IDL routines' structure (SEISIO_SU_HEADER, made from this table by
// the build) and the word-by-word layout of the companion's headers both
// take each word's place from the widths of those before it.
inline constexpr bool su_words_contiguous()
{
    int at = 0;
    for (const su_header_word &w : su_header_words) {
        if (w.offset != at)
            return false;
        at += su_word_width(w.type);
    }
    return at == su_unass_offset && su_unass_offset + 2 * su_unass_count == su_header_size;
}
static_assert(su_words_contiguous(), "the SU header words must tile the 240 bytes in order");

// An integer word of `header` read in `order` (not for float32 words).
inline std::int64_t su_word_int(const std::uint8_t *header, const su_header_word &w, su_byte_order order)
{
    const std::uint8_t *p = header + w.offset;
    switch (w.type) {
    case su_word_type::int32: return static_cast<std::int32_t>(su_load32(p, order));
    case su_word_type::int16: return static_cast<std::int16_t>(su_load16(p, order));
    case su_word_type::uint16: return su_load16(p, order);
    case su_word_type::float32: break;
    }
    return 0;
}

// A float32 word of `header` read in `order`.
inline float su_word_float(const std::uint8_t *header, const su_header_word &w, su_byte_order order)
{
    const std::uint32_t bits = su_load32(header + w.offset, order);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Word k (0 to 13) of unass.
inline std::int16_t su_unass(const std::uint8_t *header, int k, su_byte_order order)
{
    return static_cast<std::int16_t>(su_load16(header + su_unass_offset + 2 * k, order));
}

#endif
