// The textual and binary headers of a SEG-Y file, and where its traces lie.
#include "segy_ebcdic.h"
#include "segy_reader.h"
#include "segy_samples.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::int64_t headers_size = segy_text_header_size + segy_binary_header_size;
constexpr char end_text[] = "((SEG: EndText))";

const std::uint8_t *field(const std::uint8_t *binary, segy_field f) { return binary + segy_field_of(f).offset; }

// Revision as stored: one byte each for major and minor.  A little-endian
// file that holds revision 1 as one 16-bit word (0x0100) has 0, 1.
void revision(const std::uint8_t *binary, su_byte_order order, int *major, int *minor)
{
    *major = *field(binary, segy_field::major_revision);
    *minor = *field(binary, segy_field::minor_revision);
    if (order == su_byte_order::little && *major == 0 && *minor == 1) {
        *major = 1;
        *minor = 0;
    }
}

std::int64_t samples_per_trace(const std::uint8_t *binary, su_byte_order order, int major)
{
    const std::int64_t extended = segy_field_int(binary, segy_field::extended_samples_per_trace, order);
    if (major >= 2 && extended > 0)
        return extended;
    return segy_field_int(binary, segy_field::samples_per_trace, order);
}

bool code_known(int format) { return segy_sample_bytes(format) != 0; }

// Whether a 3200-byte stanza holds ((SEG: EndText)), in ASCII or EBCDIC.
bool holds_end_text(const std::uint8_t *stanza)
{
    constexpr std::size_t n = sizeof end_text - 1;
    std::uint8_t ebcdic[n];
    for (std::size_t k = 0; k < n; ++k)
        ebcdic[k] = segy_latin1_to_ebcdic.to[std::uint8_t(end_text[k])];
    for (std::size_t i = 0; i + n <= segy_text_header_size; ++i)
        if (std::memcmp(stanza + i, end_text, n) == 0 || std::memcmp(stanza + i, ebcdic, n) == 0)
            return true;
    return false;
}

} // namespace

bool segy_fits(const std::uint8_t *binary, su_byte_order order, std::int64_t size)
{
    const int format = static_cast<int>(segy_field_int(binary, segy_field::format, order));
    if (!code_known(format) || size < headers_size)
        return false;
    int major, minor;
    revision(binary, order, &major, &minor);
    const std::int64_t ns = samples_per_trace(binary, order, major);
    return size == headers_size ||
           (ns >= 0 && headers_size + segy_trace_header_size + ns * segy_sample_bytes(format) <= size);
}

bool segy_by_content(seis_file &file)
{
    std::uint8_t headers[headers_size];
    if (file.read_at(0, headers, headers_size) != std::uint64_t(headers_size))
        return false;
    // Text: the printable characters of Latin-1, NUL, and line ends.
    const bool ebcdic = segy_text_is_ebcdic(headers, segy_text_header_size);
    int text = 0;
    for (int i = 0; i < segy_text_header_size; ++i) {
        const std::uint8_t c = ebcdic ? segy_ebcdic_to_latin1[headers[i]] : headers[i];
        text += (c >= 0x20 && c < 0x7F) || c >= 0xA0 || c == 0 || c == '\r' || c == '\n';
    }
    if (text < segy_text_header_size * 3 / 4)
        return false;
    const std::uint8_t *binary = headers + segy_text_header_size;
    for (su_byte_order order : {su_byte_order::big, su_byte_order::little}) {
        int major, minor;
        revision(binary, order, &major, &minor);
        if (segy_fits(binary, order, file.size()) && samples_per_trace(binary, order, major) > 0)
            return true;
    }
    return false;
}

bool segy_read_layout(seis_file &file, segy_layout *l, const diag_sink *sink)
{
    const std::int64_t size = file.size();
    if (size < headers_size) {
        seisio_msg(sink, "The file holds %lld bytes, fewer than the 3600 of a SEG-Y textual and binary header.\n",
                   static_cast<long long>(size));
        return false;
    }
    if (file.read_at(0, l->text, segy_text_header_size) != segy_text_header_size ||
        file.read_at(segy_text_header_size, l->binary, segy_binary_header_size) != segy_binary_header_size) {
        seisio_msg(sink, "The textual and binary headers could not be read.\n");
        return false;
    }
    const std::uint8_t *b = l->binary;
    l->ebcdic = segy_text_is_ebcdic(l->text, segy_text_header_size);
    const std::uint64_t constant = segy_field_bits(b, segy_field::byte_order, su_byte_order::big);
    if (constant == segy_byte_order_constant)
        l->order = su_byte_order::big;
    else if (constant == 0x04030201u)
        l->order = su_byte_order::little;
    else
        l->order = !segy_fits(b, su_byte_order::big, size) && segy_fits(b, su_byte_order::little, size)
                       ? su_byte_order::little
                       : su_byte_order::big;
    const su_byte_order order = l->order;
    revision(b, order, &l->major_revision, &l->minor_revision);
    const int major = l->major_revision;
    l->format = static_cast<int>(segy_field_int(b, segy_field::format, order));
    if (!segy_format_read(l->format)) {
        if (l->format == 4)
            seisio_msg(sink, "Sample format code 4 (4-byte fixed point with gain, bytes 3225-3226) is obsolete "
                             "and is not read.\n");
        else
            seisio_msg(sink, "Sample format code %d (bytes 3225-3226) is no SEG-Y sample format.\n", l->format);
        return false;
    }
    l->sample_bytes = segy_sample_bytes(l->format);
    l->samples = samples_per_trace(b, order, major);
    l->interval = static_cast<double>(segy_field_int(b, segy_field::sample_interval, order));
    const double extended_interval = segy_field_double(b, segy_field::extended_sample_interval, order);
    if (major >= 2 && std::isfinite(extended_interval) && extended_interval > 0)
        l->interval = extended_interval;
    l->fixed_length = major >= 1 && segy_field_int(b, segy_field::fixed_length_traces, order) == 1;

    // Extended textual headers: a count of 3200-byte stanzas, or -1 for
    // stanzas up to and including the one that holds ((SEG: EndText)).
    // Revision 1 defines the count; writers of revision 0 files that have
    // such headers (segyio) give it too, and others leave the bytes 0.
    std::int64_t first = headers_size;
    const std::int64_t extended = segy_field_int(b, segy_field::extended_textual_headers, order);
    if (extended > 0) {
        first += extended * segy_text_header_size;
        if (first > size) {
            seisio_msg(sink, "The binary header announces %lld extended textual headers (bytes 3505-3506), which "
                             "end at byte %lld, past the end of the file (%lld bytes).\n",
                       static_cast<long long>(extended), static_cast<long long>(first), static_cast<long long>(size));
            return false;
        }
        l->extended_headers = static_cast<int>(extended);
    } else if (extended == -1) {
        std::uint8_t stanza[segy_text_header_size];
        for (;;) {
            if (file.read_at(first, stanza, segy_text_header_size) != segy_text_header_size) {
                seisio_msg(sink, "The extended textual headers (bytes 3505-3506: -1) end without a "
                                 "((SEG: EndText)) stanza before the end of the file (%lld bytes).\n",
                           static_cast<long long>(size));
                return false;
            }
            first += segy_text_header_size;
            ++l->extended_headers;
            if (holds_end_text(stanza))
                break;
        }
    } else if (extended < 0) {
        seisio_msg(sink, "The binary header gives %lld extended textual headers (bytes 3505-3506): no count.\n",
                   static_cast<long long>(extended));
        return false;
    }
    if (major >= 2) {
        const std::uint64_t offset = segy_field_bits(b, segy_field::first_trace_offset, order);
        if (offset != 0) {
            if (offset < std::uint64_t(first) || offset > std::uint64_t(size)) {
                seisio_msg(sink, "The binary header puts the first trace at byte %llu (bytes 3521-3528), %s.\n",
                           static_cast<unsigned long long>(offset),
                           offset > std::uint64_t(size) ? "past the end of the file"
                                                        : "inside the textual and binary headers");
                return false;
            }
            first = static_cast<std::int64_t>(offset);
        }
        const std::int64_t additional = segy_field_int(b, segy_field::additional_trace_headers, order);
        if (additional > 0) {
            seisio_msg(sink, "The binary header announces up to %lld additional 240-byte trace headers (bytes "
                             "3507-3510); traces with more than one trace header are not read.\n",
                       static_cast<long long>(additional));
            return false;
        }
    }
    l->first_trace = first;
    l->traces_end = size;
    const std::int64_t trailer = major >= 2 ? segy_field_int(b, segy_field::trailer_stanzas, order) : 0;
    if (trailer > 0) {
        l->traces_end = size - trailer * segy_text_header_size;
        if (l->traces_end < first) {
            seisio_msg(sink, "The binary header announces %lld data trailer stanzas (bytes 3529-3532), more than "
                             "the file holds after its headers.\n", static_cast<long long>(trailer));
            return false;
        }
    }
    return true;
}
