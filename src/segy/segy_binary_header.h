// The SEG-Y binary file header: the 400 bytes after the 3200-byte textual
// header, every field by name, where it lies and how it reads, for
// revisions 0, 1, 2.0 and 2.1.  The one table that both reading and
// writing SEG-Y use; the names are those the seisio program prints.
#ifndef IDL_SEISIO_SEGY_BINARY_HEADER_H
#define IDL_SEISIO_SEGY_BINARY_HEADER_H

#include "su/su_walk.h"

#include <cstdint>
#include <cstring>

constexpr int segy_text_header_size = 3200;
constexpr int segy_binary_header_size = 400;
constexpr int segy_trace_header_size = 240;
constexpr int segy_binary_header_offset = segy_text_header_size;  // in the file, from 0
// The byte-order constant (bytes 3297-3300) as its writer stores it.
constexpr std::uint32_t segy_byte_order_constant = 0x01020304u;

enum class segy_field_type {
    int16,   // 2-byte signed integer
    uint16,  // 2-byte unsigned integer
    int32,   // 4-byte signed integer
    uint8,   // 1 byte
    uint64,  // 8-byte unsigned integer
    float64  // 8-byte IEEE double
};

inline constexpr int segy_field_width(segy_field_type t)
{
    switch (t) {
    case segy_field_type::int16:
    case segy_field_type::uint16: return 2;
    case segy_field_type::int32: return 4;
    case segy_field_type::uint8: return 1;
    case segy_field_type::uint64:
    case segy_field_type::float64: return 8;
    }
    return 0;
}

// The fields in the order of the header; segy_binary_fields[int(f)] is f's.
enum class segy_field {
    job_id, line_number, reel_number, traces_per_ensemble, auxiliary_traces_per_ensemble,
    sample_interval, original_sample_interval, samples_per_trace, original_samples_per_trace,
    format, ensemble_fold, sorting_code, vertical_sum_code,
    sweep_frequency_start, sweep_frequency_end, sweep_length, sweep_type, sweep_channel,
    sweep_taper_start, sweep_taper_end, taper_type, correlated_traces, binary_gain_recovered,
    amplitude_recovery_method, measurement_system, impulse_signal_polarity, vibratory_polarity_code,
    extended_traces_per_ensemble, extended_auxiliary_traces_per_ensemble, extended_samples_per_trace,
    extended_sample_interval, extended_original_sample_interval, extended_original_samples_per_trace,
    extended_ensemble_fold, byte_order, major_revision, minor_revision, fixed_length_traces,
    extended_textual_headers, additional_trace_headers, time_basis_code, traces_in_file,
    first_trace_offset, trailer_stanzas,
};

struct segy_binary_field {
    segy_field field;
    const char *name;
    int offset;  // from the start of the binary header, counted from 0 (file byte 3201 is 0)
    segy_field_type type;
};

inline constexpr segy_binary_field segy_binary_fields[] = {
    {segy_field::job_id, "job_id", 0, segy_field_type::int32},
    {segy_field::line_number, "line_number", 4, segy_field_type::int32},
    {segy_field::reel_number, "reel_number", 8, segy_field_type::int32},
    {segy_field::traces_per_ensemble, "traces_per_ensemble", 12, segy_field_type::int16},
    {segy_field::auxiliary_traces_per_ensemble, "auxiliary_traces_per_ensemble", 14, segy_field_type::int16},
    {segy_field::sample_interval, "sample_interval", 16, segy_field_type::uint16},
    {segy_field::original_sample_interval, "original_sample_interval", 18, segy_field_type::uint16},
    {segy_field::samples_per_trace, "samples_per_trace", 20, segy_field_type::uint16},
    {segy_field::original_samples_per_trace, "original_samples_per_trace", 22, segy_field_type::uint16},
    {segy_field::format, "format", 24, segy_field_type::int16},
    {segy_field::ensemble_fold, "ensemble_fold", 26, segy_field_type::int16},
    {segy_field::sorting_code, "sorting_code", 28, segy_field_type::int16},
    {segy_field::vertical_sum_code, "vertical_sum_code", 30, segy_field_type::int16},
    {segy_field::sweep_frequency_start, "sweep_frequency_start", 32, segy_field_type::int16},
    {segy_field::sweep_frequency_end, "sweep_frequency_end", 34, segy_field_type::int16},
    {segy_field::sweep_length, "sweep_length", 36, segy_field_type::int16},
    {segy_field::sweep_type, "sweep_type", 38, segy_field_type::int16},
    {segy_field::sweep_channel, "sweep_channel", 40, segy_field_type::int16},
    {segy_field::sweep_taper_start, "sweep_taper_start", 42, segy_field_type::int16},
    {segy_field::sweep_taper_end, "sweep_taper_end", 44, segy_field_type::int16},
    {segy_field::taper_type, "taper_type", 46, segy_field_type::int16},
    {segy_field::correlated_traces, "correlated_traces", 48, segy_field_type::int16},
    {segy_field::binary_gain_recovered, "binary_gain_recovered", 50, segy_field_type::int16},
    {segy_field::amplitude_recovery_method, "amplitude_recovery_method", 52, segy_field_type::int16},
    {segy_field::measurement_system, "measurement_system", 54, segy_field_type::int16},
    {segy_field::impulse_signal_polarity, "impulse_signal_polarity", 56, segy_field_type::int16},
    {segy_field::vibratory_polarity_code, "vibratory_polarity_code", 58, segy_field_type::int16},
    {segy_field::extended_traces_per_ensemble, "extended_traces_per_ensemble", 60, segy_field_type::int32},
    {segy_field::extended_auxiliary_traces_per_ensemble, "extended_auxiliary_traces_per_ensemble", 64,
     segy_field_type::int32},
    {segy_field::extended_samples_per_trace, "extended_samples_per_trace", 68, segy_field_type::int32},
    {segy_field::extended_sample_interval, "extended_sample_interval", 72, segy_field_type::float64},
    {segy_field::extended_original_sample_interval, "extended_original_sample_interval", 80,
     segy_field_type::float64},
    {segy_field::extended_original_samples_per_trace, "extended_original_samples_per_trace", 88,
     segy_field_type::int32},
    {segy_field::extended_ensemble_fold, "extended_ensemble_fold", 92, segy_field_type::int32},
    {segy_field::byte_order, "byte_order", 96, segy_field_type::int32},
    {segy_field::major_revision, "major_revision", 300, segy_field_type::uint8},
    {segy_field::minor_revision, "minor_revision", 301, segy_field_type::uint8},
    {segy_field::fixed_length_traces, "fixed_length_traces", 302, segy_field_type::int16},
    {segy_field::extended_textual_headers, "extended_textual_headers", 304, segy_field_type::int16},
    {segy_field::additional_trace_headers, "additional_trace_headers", 306, segy_field_type::int32},
    {segy_field::time_basis_code, "time_basis_code", 310, segy_field_type::int16},
    {segy_field::traces_in_file, "traces_in_file", 312, segy_field_type::uint64},
    {segy_field::first_trace_offset, "first_trace_offset", 320, segy_field_type::uint64},
    {segy_field::trailer_stanzas, "trailer_stanzas", 328, segy_field_type::int32},
};

constexpr int segy_binary_field_count = sizeof segy_binary_fields / sizeof segy_binary_fields[0];

constexpr bool segy_binary_fields_in_order()
{
    for (int i = 0; i < segy_binary_field_count; ++i) {
        const segy_binary_field &f = segy_binary_fields[i];
        if (static_cast<int>(f.field) != i || f.offset + segy_field_width(f.type) > segy_binary_header_size ||
            (i > 0 && f.offset < segy_binary_fields[i - 1].offset + segy_field_width(segy_binary_fields[i - 1].type)))
            return false;
    }
    return true;
}
static_assert(segy_binary_fields_in_order(), "fields out of order, overlapping or past the header");

inline constexpr const segy_binary_field &segy_field_of(segy_field f)
{
    return segy_binary_fields[static_cast<int>(f)];
}

// The field's bytes at `header` (the 400 bytes), in `order`, as an unsigned
// value of the field's width.
inline std::uint64_t segy_field_bits(const std::uint8_t *header, segy_field f, su_byte_order order)
{
    const segy_binary_field &d = segy_field_of(f);
    const int width = segy_field_width(d.type);
    const std::uint8_t *p = header + d.offset;
    std::uint64_t v = 0;
    for (int k = 0; k < width; ++k)
        v |= std::uint64_t(p[order == su_byte_order::big ? k : width - 1 - k]) << (8 * (width - 1 - k));
    return v;
}

// An integer field's value (a uint64 field's beyond 2^63 wraps: use
// segy_field_bits); a float64 field's value truncated.
inline std::int64_t segy_field_int(const std::uint8_t *header, segy_field f, su_byte_order order)
{
    const std::uint64_t v = segy_field_bits(header, f, order);
    switch (segy_field_of(f).type) {
    case segy_field_type::int16: return static_cast<std::int16_t>(v);
    case segy_field_type::int32: return static_cast<std::int32_t>(v);
    case segy_field_type::uint16:
    case segy_field_type::uint8: return static_cast<std::int64_t>(v);
    case segy_field_type::uint64: return static_cast<std::int64_t>(v);
    case segy_field_type::float64: break;
    }
    double d;
    std::memcpy(&d, &v, 8);
    return d >= -9.2e18 && d <= 9.2e18 ? static_cast<std::int64_t>(d) : 0;
}

// A float64 field's value.
inline double segy_field_double(const std::uint8_t *header, segy_field f, su_byte_order order)
{
    const std::uint64_t v = segy_field_bits(header, f, order);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

// Stores `bits` (the low bytes of the field's width) into the field at
// `header` in `order`.
inline void segy_put_field_bits(std::uint8_t *header, segy_field f, std::uint64_t bits, su_byte_order order)
{
    const segy_binary_field &d = segy_field_of(f);
    const int width = segy_field_width(d.type);
    std::uint8_t *p = header + d.offset;
    for (int k = 0; k < width; ++k)
        p[order == su_byte_order::big ? k : width - 1 - k] = static_cast<std::uint8_t>(bits >> (8 * (width - 1 - k)));
}

#endif
