#include "trace_reading.h"

#include "seg2/seg2_walk.h"
#include "segy/segy_reader.h"
#include "su/su_walk.h"

namespace cli {

namespace {

// The SU samples are read in windows of whole traces of this size.
constexpr std::uint64_t su_window_bytes = std::uint64_t(4) << 20;

void take_line(void *ctx, const char *text, std::size_t length)
{
    if (length > 0 && text[length - 1] == '\n')
        --length;
    static_cast<std::vector<std::string> *>(ctx)->emplace_back(text, length);
}

void seg2_samples(void *ctx, int trace, const float *samples, std::uint32_t count)
{
    const trace_visitor *each = static_cast<const trace_visitor *>(ctx);
    each->trace(each->ctx, trace - 1, nullptr, samples, count);
}

struct su_window {
    const trace_visitor *each;
    std::int32_t nsamples;
};

void su_traces(void *ctx, std::int64_t first, std::int64_t count, const std::uint8_t *headers,
               const float *samples, su_byte_order)
{
    const su_window &w = *static_cast<su_window *>(ctx);
    for (std::int64_t k = 0; k < count; ++k)
        w.each->trace(w.each->ctx, first + k, headers + k * su_header_size, samples + k * w.nsamples,
                      static_cast<std::uint32_t>(w.nsamples));
}

void segy_traces(void *ctx, std::int64_t first, std::int64_t count, const std::uint8_t *headers,
                 const float *samples, const std::uint32_t *counts, su_byte_order)
{
    const su_window &w = *static_cast<su_window *>(ctx);
    for (std::int64_t k = 0; k < count; ++k)
        w.each->trace(w.each->ctx, first + k, headers + k * su_header_size, samples + k * w.nsamples, counts[k]);
}

void ignore_trace(void *, std::int64_t, const std::uint8_t *, const float *, std::uint32_t) {}

// seisio_read_seg2 reads the sample counts before the samples and refuses
// a count that is negative as a LONG or that more than half the file's
// bytes would be needed for.
bool seg2_counts_fit(file_report &r)
{
    for (const seg2_trace &t : r.traces) {
        const std::int32_t count = static_cast<std::int32_t>(t.block.nsamples);
        if (count < 0 || 2 * std::int64_t(count) > r.size) {
            r.read.error = 1;
            r.read.lines.push_back("Trace " + std::to_string(t.block.trace) + " gives " +
                                   std::to_string(t.block.nsamples) + " samples, more than the file's " +
                                   std::to_string(r.size) + " bytes can hold.");
            return false;
        }
    }
    return true;
}

} // namespace

void read_traces(file_report &r, const trace_visitor *each)
{
    static const trace_visitor none{nullptr, ignore_trace};
    if (!each)
        each = &none;
    r.read = call_result();
    r.read.run = true;
    const diag_sink sink{take_line, &r.read.lines};
    if (r.is_seg2()) {
        if (!seg2_counts_fit(r))
            return;
        seg2_visitor visitor{const_cast<trace_visitor *>(each), nullptr, nullptr, nullptr};
        visitor.samples = seg2_samples;
        std::int32_t ntraces = 0, nsamples = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 1;
        seg2_walk(r.path.c_str(), &visitor, &sink, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag,
                  &r.read.error);
    } else if (r.kind == file_kind::segy) {
        su_window window{each, r.nsamples};
        segy_read_each(r.path.c_str(), r.ntraces, r.nsamples, segy_trace_visitor{&window, segy_traces},
                       su_window_bytes, &sink, &r.read.error);
    } else {
        su_window window{each, r.nsamples};
        su_read_each(r.path.c_str(), r.ntraces, r.nsamples, su_trace_visitor{&window, su_traces}, su_window_bytes,
                     &sink, &r.read.error);
    }
}

} // namespace cli
