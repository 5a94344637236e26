#include "file_report.h"

namespace cli {

const char not_seismic_text[] = "not a SEG-2 or SU file";

const char *format_name(const file_report &r)
{
    return r.is_seg2() ? "SEG-2" : r.kind == file_kind::su ? "SU" : r.kind == file_kind::segy ? "SEG-Y" : nullptr;
}

const char *byte_order_name(const file_report &r)
{
    if (!r.seismic())
        return nullptr;
    return r.order == su_byte_order::little ? "little" : "big";
}

int seg2_quarter_bytes(int code)
{
    switch (code) {
    case 1: return 8;
    case 2: return 16;
    case 3: return 10;
    case 4: return 16;
    case 5: return 32;
    default: return 0;
    }
}

std::int64_t trace_bytes(const file_report &r)
{
    std::int64_t sum = 0;
    if (r.is_seg2()) {
        for (const seg2_trace &t : r.traces)
            sum += t.block.block_size + std::int64_t(t.block.nsamples) * seg2_quarter_bytes(t.block.format_code) / 4;
    } else if (r.has_trace_headers()) {
        const std::int64_t bytes = r.kind == file_kind::segy ? r.segy.sample_bytes : 4;
        for (std::size_t i = 0; i < r.su_header_count(); ++i)
            sum += su_header_size + bytes * r.header_samples(i);
    }
    return sum;
}

} // namespace cli
