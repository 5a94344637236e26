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

std::int64_t trace_bytes(const file_report &r)
{
    std::int64_t sum = 0;
    if (r.is_seg2()) {
        for (const seg2_trace &t : r.traces)
            sum += t.block.block_size + std::int64_t(t.block.nsamples) * seg2_quarter_bytes(t.block.format_code) / 4;
    } else if (r.kind == file_kind::su) {
        const std::size_t n = r.su_header_count();
        if (n > 0)
            sum = std::int64_t(n - 1) * (su_header_size + 4 * std::int64_t(r.su_ns(0))) + su_header_size +
                  4 * std::int64_t(r.su_ns(n - 1));
    } else if (r.kind == file_kind::segy) {
        sum = r.segy_trace_bytes;
    }
    return sum;
}

} // namespace cli
