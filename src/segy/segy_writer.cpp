#include "segy_writer.h"

#include "segy_ebcdic.h"
#include "segy_ibm.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int text_prefix = 4;  // "C 1 "

std::uint8_t text_char(std::uint8_t c, bool ascii)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        c = ' ';
    else if (ascii && c > 0x7E)
        c = '?';
    return ascii ? c : segy_latin1_to_ebcdic.to[c];
}

void put(std::uint8_t *h, segy_field f, std::uint64_t bits) { segy_put_field_bits(h, f, bits, su_byte_order::big); }

std::uint64_t double_bits(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

} // namespace

void segy_write_text_header(const std::vector<std::string> &lines, bool ascii, std::uint8_t *out)
{
    for (int k = 0; k < segy_text_lines; ++k) {
        char line[segy_text_line_length + 1];
        std::snprintf(line, sizeof line, "C%2d ", k + 1);
        std::memset(line + text_prefix, ' ', segy_text_line_length - text_prefix);
        if (std::size_t(k) < lines.size()) {
            const std::string &text = lines[std::size_t(k)];
            const std::size_t n = std::min(text.size(), std::size_t(segy_text_line_length - text_prefix));
            std::memcpy(line + text_prefix, text.data(), n);
        }
        for (int i = 0; i < segy_text_line_length; ++i)
            out[k * segy_text_line_length + i] = text_char(static_cast<std::uint8_t>(line[i]), ascii);
    }
}

std::uint16_t segy_whole_interval(double interval)
{
    if (!(interval > 0) || interval >= 65535.5)
        return 0;
    return static_cast<std::uint16_t>(std::nearbyint(interval));  // the default rounding: ties to even
}

void segy_write_binary_header(const segy_binary_values &v, std::uint8_t *out)
{
    std::memset(out, 0, segy_binary_header_size);
    const std::uint16_t dt = segy_whole_interval(v.interval);
    const bool whole = dt > 0 && double(dt) == v.interval;
    const bool short_count = v.samples <= 65535;
    const std::uint32_t ns = short_count ? v.samples : 0;
    const bool short_ensemble = v.traces_per_ensemble <= 32767;
    put(out, segy_field::traces_per_ensemble, short_ensemble ? std::uint32_t(v.traces_per_ensemble) : 0u);
    put(out, segy_field::sample_interval, dt);
    put(out, segy_field::original_sample_interval, dt);
    put(out, segy_field::samples_per_trace, ns);
    put(out, segy_field::original_samples_per_trace, ns);
    put(out, segy_field::format, static_cast<std::uint64_t>(v.format));
    put(out, segy_field::measurement_system, static_cast<std::uint16_t>(v.measurement_system));
    if (!short_ensemble)
        put(out, segy_field::extended_traces_per_ensemble, std::uint32_t(v.traces_per_ensemble));
    if (!short_count) {
        put(out, segy_field::extended_samples_per_trace, v.samples);
        put(out, segy_field::extended_original_samples_per_trace, v.samples);
    }
    if (!whole) {
        put(out, segy_field::extended_sample_interval, double_bits(v.interval));
        put(out, segy_field::extended_original_sample_interval, double_bits(v.interval));
    }
    put(out, segy_field::byte_order, segy_byte_order_constant);
    put(out, segy_field::major_revision, 2);
    put(out, segy_field::minor_revision, 0);
    put(out, segy_field::fixed_length_traces, 1);
    put(out, segy_field::traces_in_file, v.traces);
    put(out, segy_field::first_trace_offset, segy_text_header_size + segy_binary_header_size);
}

std::size_t segy_write_samples(const float *samples, std::size_t count, segy_sample_format format,
                               std::uint8_t *out, vector_isa isa)
{
    if (format == segy_sample_format::ieee) {
        std::memcpy(out, samples, 4 * count);
        if (host_is_little_endian())
            swap32_in_place(out, count, isa);
        return 0;
    }
    std::size_t unheld = 0;
    for (std::size_t i = 0; i < count; ++i, out += 4) {
        unheld += !std::isfinite(samples[i]);
        const std::uint32_t b = segy_float_to_ibm(samples[i]);
        out[0] = static_cast<std::uint8_t>(b >> 24);
        out[1] = static_cast<std::uint8_t>(b >> 16);
        out[2] = static_cast<std::uint8_t>(b >> 8);
        out[3] = static_cast<std::uint8_t>(b);
    }
    return unheld;
}
