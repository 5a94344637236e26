#include "inspect.h"

#include "damage.h"
#include "trace_reading.h"

#include <cstring>

namespace cli {

namespace {

// The sink of one call: each line into `lines`, its newline left off.
void take_line(void *ctx, const char *text, std::size_t length)
{
    if (length > 0 && text[length - 1] == '\n')
        --length;
    static_cast<std::vector<std::string> *>(ctx)->emplace_back(text, length);
}

struct seg2_collector {
    file_report *report;
    bool keep_strings;
    std::uint64_t budget;            // 0: none
    std::size_t file_string_bytes;   // string_bytes of the file strings alone
    const inspect_options *options;
};

void on_file_block(void *ctx, const seg2_file_block &block)
{
    const seg2_collector &c = *static_cast<seg2_collector *>(ctx);
    file_report &r = *c.report;
    r.have_file_block = true;
    r.file_block = block;
    // Room for the traces and for strings as recorders write them (about 20
    // of 25 bytes a trace), so that the lists are not copied as they grow;
    // room that is never used costs no memory.
    r.traces.reserve(block.ntraces);
    if (c.keep_strings) {
        r.seg2_strings.reserve(32 * std::size_t(block.ntraces) + 64);
        r.string_bytes.reserve(1024 * std::size_t(block.ntraces) + 4096);
    }
}

void on_trace_block(void *ctx, const seg2_trace_block &block)
{
    seg2_collector &c = *static_cast<seg2_collector *>(ctx);
    file_report &r = *c.report;
    if (r.traces.empty()) {
        r.file_strings_end = r.seg2_strings.size();
        c.file_string_bytes = r.string_bytes.size();
    }
    r.traces.push_back({block, r.seg2_strings.size(), r.seg2_strings.size(), block.trace});
}

// Lets the traces' strings go: their ranges become empty.
void drop_trace_strings(seg2_collector &c)
{
    file_report &r = *c.report;
    r.trace_strings_dropped = true;
    if (c.options->dropped_string)
        for (std::size_t k = r.file_strings_end; k < r.seg2_strings.size(); ++k)
            c.options->dropped_string(c.options->dropped_ctx, r.string_bytes.data() + r.seg2_strings[k].offset,
                                      r.seg2_strings[k].length);
    r.seg2_strings.resize(r.file_strings_end);
    r.seg2_strings.shrink_to_fit();
    r.string_bytes.resize(c.file_string_bytes);
    r.string_bytes.shrink_to_fit();
    for (seg2_trace &t : r.traces)
        t.first_string = t.end_string = r.file_strings_end;
}

void on_string(void *ctx, int trace, const char *text, std::size_t length)
{
    seg2_collector &c = *static_cast<seg2_collector *>(ctx);
    file_report &r = *c.report;
    if (trace != 0 && r.trace_strings_dropped) {
        if (c.options->dropped_string)
            c.options->dropped_string(c.options->dropped_ctx, text, length);
        return;
    }
    r.seg2_strings.push_back({r.string_bytes.size(), length});
    r.string_bytes.append(text, length);
    if (trace == 0) {
        r.file_strings_end = r.seg2_strings.size();
    } else if (!r.traces.empty()) {
        r.traces.back().end_string = r.seg2_strings.size();
        if (c.budget && (r.string_bytes.size() - c.file_string_bytes) +
                                (r.seg2_strings.size() - r.file_strings_end) * sizeof(string_ref) > c.budget)
            drop_trace_strings(c);
    }
}

// A trace whose block an earlier trace's pointer holds: that trace's strings.
void on_repeat(void *ctx, int trace, int first)
{
    file_report &r = *static_cast<seg2_collector *>(ctx)->report;
    if (trace < 1 || first < 1 || first >= trace || std::size_t(trace) != r.traces.size())
        return;  // not as the walk reports them: the strings stay empty
    seg2_trace &t = r.traces.back();
    const seg2_trace &f = r.traces[std::size_t(first) - 1];
    t.first_string = f.first_string;
    t.end_string = f.end_string;
    t.strings_of = f.strings_of;
}

void on_su_header(void *ctx, std::int32_t trace, const std::uint8_t *header, su_byte_order)
{
    file_report &r = *static_cast<file_report *>(ctx);
    r.su_headers_counted = static_cast<std::size_t>(trace);
    if (trace == 1)
        std::memcpy(r.su_first, header, su_header_size);
    std::memcpy(r.su_last, header, su_header_size);
}

// The SEG-Y scan's reports as the SU scan's: the layout and the traces'
// sample counts into the report, each trace header to the SU visitor.
struct segy_relay {
    file_report *report;
    const su_visitor *visitor;
};

void on_segy_layout(void *ctx, const segy_layout &layout)
{
    file_report &r = *static_cast<segy_relay *>(ctx)->report;
    r.segy = layout;
    r.have_segy_layout = true;
    r.order = layout.order;
}

void on_segy_header(void *ctx, std::int32_t trace, const std::uint8_t *header, std::int64_t samples,
                    su_byte_order order)
{
    const segy_relay &relay = *static_cast<segy_relay *>(ctx);
    file_report &r = *relay.report;
    r.segy_samples_lo = trace == 1 || samples < r.segy_samples_lo ? samples : r.segy_samples_lo;
    r.segy_samples_hi = trace == 1 || samples > r.segy_samples_hi ? samples : r.segy_samples_hi;
    r.segy_trace_bytes += su_header_size + samples * r.segy.sample_bytes;
    r.su_headers_counted = static_cast<std::size_t>(trace);
    if (trace == 1)
        std::memcpy(r.su_first, header, su_header_size);
    std::memcpy(r.su_last, header, su_header_size);
    if (relay.visitor->header && relay.visitor->header != on_su_header)
        relay.visitor->header(relay.visitor->ctx, trace, header, order);
}

} // namespace

void inspect(const std::string &path, const inspect_options &options, file_report &r)
{
    r = file_report();
    r.path = path;
    tell_format(path, options.format, r);
    if (r.seismic() && options.header_query)
        query(r, options);
}

void query(file_report &r, const inspect_options &options)
{
    const std::string &path = r.path;
    r.query.run = true;
    const diag_sink sink{take_line, &r.query.lines};
    if (r.is_seg2()) {
        seg2_collector collector{&r, options.keep_headers, options.string_budget, 0, &options};
        seg2_visitor visitor{&collector, on_file_block, on_trace_block,
                             options.keep_headers ? on_string : nullptr};
        visitor.file_strings_only = !options.keep_trace_strings;
        visitor.repeats = on_repeat;
        const std::int32_t read_flag = 0;
        seg2_walk(path.c_str(), &visitor, &sink, &r.ntraces, &r.nsamples, &r.dt, nullptr, nullptr, &read_flag,
                  &r.query.error);
        if (r.traces.empty())
            r.file_strings_end = r.seg2_strings.size();
    } else {
        query_su(r, su_visitor{&r, options.keep_headers ? on_su_header : nullptr});
    }
    if (r.query.error == 0 && options.trace_read)
        read_traces(r, options.each_trace);
    look_for_damage(r);
}

void query_su(file_report &r, const su_visitor &visitor)
{
    r.query.run = true;
    const diag_sink sink{take_line, &r.query.lines};
    if (r.kind == file_kind::segy) {
        segy_relay relay{&r, &visitor};
        const segy_visitor relayed{&relay, on_segy_layout, on_segy_header};
        segy_scan(r.path.c_str(), &relayed, &sink, &r.ntraces, &r.nsamples, &r.dt, &r.query.error);
        return;
    }
    su_layout layout;
    su_scan(r.path.c_str(), &visitor, &sink, &r.ntraces, &r.nsamples, &r.dt, &r.query.error, &layout);
    r.order = layout.order;
}

} // namespace cli
