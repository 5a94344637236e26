#include "inspect.h"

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

struct su_collector {
    std::vector<std::uint8_t> *headers;
    std::int64_t file_size;
};

void on_su_header(void *ctx, std::int32_t trace, const std::uint8_t *header, su_byte_order order)
{
    const su_collector &c = *static_cast<su_collector *>(ctx);
    if (trace == 1 && c.headers->empty()) {
        // Room for as many headers as the file holds traces of the first one's size.
        const std::int64_t step = su_header_size + 4 * std::int64_t(su_load16(header + su_ns_offset, order));
        c.headers->reserve(static_cast<std::size_t>(c.file_size / step + 1) * su_header_size);
    }
    c.headers->insert(c.headers->end(), header, header + su_header_size);
}

// The trace read into an array of nsamples x ntraces floats, as a host
// creates it from the header query's answer.
void trace_read(file_report &r, array_buffer &array, bool keep_array)
{
    r.read.run = true;
    const std::int64_t n =
        r.ntraces > 0 && r.nsamples > 0 ? std::int64_t(r.ntraces) * std::int64_t(r.nsamples) : 0;
    float *data = array.get(static_cast<std::uint64_t>(n));
    if (!data) {
        r.read.error = 1;
        r.read.lines.push_back("The array of " + std::to_string(r.nsamples) + " x " + std::to_string(r.ntraces) +
                               " floats for the trace read cannot be made: not enough memory.");
        array.done();
        return;
    }
    // Samples that are kept are those an IDL program gets: its array starts
    // as zeros, which a SEG-2 trace of a non-standard format code leaves.
    if (keep_array && n > 0)
        std::memset(data, 0, static_cast<std::size_t>(n) * sizeof(float));
    const diag_sink sink{take_line, &r.read.lines};
    if (r.is_seg2()) {
        std::int32_t ntraces = 0, nsamples = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 1;
        seg2_walk(r.path.c_str(), nullptr, &sink, &ntraces, &nsamples, &dt, data, &n, &read_flag, &r.read.error);
    } else if (r.kind == file_kind::segy) {
        segy_read(r.path.c_str(), r.ntraces, r.nsamples, data, &sink, &r.read.error);
    } else {
        su_read(r.path.c_str(), r.ntraces, r.nsamples, data, &sink, &r.read.error);
    }
    if (!keep_array)
        array.done();
}

// The SEG-Y scan's reports as the SU scan's: the layout into the report,
// each trace header to the SU visitor.
struct segy_relay {
    file_report *report;
    const su_visitor *visitor;
};

void on_segy_layout(void *ctx, const segy_layout &layout)
{
    const segy_relay &relay = *static_cast<segy_relay *>(ctx);
    file_report &r = *relay.report;
    r.segy = layout;
    r.have_segy_layout = true;
    r.order = layout.order;
    // Room for as many headers as the file holds traces of the binary
    // header's length, when the listing keeps them.
    if (relay.visitor->header == on_su_header) {
        const std::int64_t step = su_header_size + layout.samples * layout.sample_bytes;
        static_cast<su_collector *>(relay.visitor->ctx)
            ->headers->reserve(static_cast<std::size_t>((layout.traces_end - layout.first_trace) / step + 1) *
                               su_header_size);
    }
}

void on_segy_header(void *ctx, std::int32_t trace, const std::uint8_t *header, std::int64_t, su_byte_order order)
{
    const segy_relay &relay = *static_cast<segy_relay *>(ctx);
    if (relay.visitor->header)
        relay.visitor->header(relay.visitor->ctx, trace, header, order);
}

} // namespace

void inspect(const std::string &path, const inspect_options &options, array_buffer &array, file_report &r)
{
    r = file_report();
    r.path = path;
    tell_format(path, options.format, r);
    if (r.seismic() && options.header_query)
        query(r, options, array);
}

void query(file_report &r, const inspect_options &options, array_buffer &array)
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
        su_collector collector{&r.su_headers, r.size};
        query_su(r, su_visitor{&collector, options.keep_headers ? on_su_header : nullptr});
    }
    if (r.query.error == 0 && options.trace_read)
        trace_read(r, array, options.keep_array);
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
