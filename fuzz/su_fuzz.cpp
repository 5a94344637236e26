// The SU calling order on any file: the header scan, an array sized from its
// answer (a small one when it fails or asks for more than a host would
// create), then the trace read with those counts.  Beyond 0 or 1 with a line
// for 1 and nothing written outside the array, the layout is simple enough
// to check the answers themselves: the trace count against the file size,
// the read's result against the bytes the file holds, and every stored
// sample against the file's bytes in the byte order the file is told to be.
// The scan and the read under them, as the seisio program calls them (a
// visitor and a sink), give the same answers, lines and samples, and the
// visitor sees each counted header as the file stores it.
#include "fuzz_support.h"

#include "su/su_walk.h"

#include <cstring>

namespace {

std::uint32_t le32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint32_t be32(const std::uint8_t *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The byte order the readers must take the file in, worked out here on its
// own: big-endian when the first header's sample count reads differently in
// the two orders, and only the big-endian count describes the file (its
// first trace ends at the end of the file, or a whole header follows holding
// the same count).
bool big_endian(const std::uint8_t *data, std::size_t size)
{
    if (size < 240)
        return false;
    auto describes = [&](bool big) {
        auto ns_at = [&](std::size_t at) {
            return big ? unsigned(data[at] << 8 | data[at + 1]) : unsigned(data[at] | data[at + 1] << 8);
        };
        const unsigned ns = ns_at(114);
        const std::size_t next = 240 + 4 * std::size_t(ns);
        return size == next || (size >= next + 240 && ns_at(next + 114) == ns);
    };
    const unsigned le = unsigned(data[114] | data[115] << 8), be = unsigned(data[114] << 8 | data[115]);
    return le != be && describes(true) && !describes(false);
}

struct scan_walk : fz::scan_answers {
    using fz::scan_answers::scan_answers;
    su_layout layout;
    std::int32_t seen = 0;        // headers reported
    std::int64_t next_at = 0;     // file offset of the next header
    std::int64_t step = 0;        // bytes from one header to the next
    std::string problem;
};

void on_header(void *ctx, std::int32_t trace, const std::uint8_t *header, su_byte_order order)
{
    auto &w = *static_cast<scan_walk *>(ctx);
    if (trace != w.seen + 1 && w.problem.empty())
        w.problem = "header " + std::to_string(trace) + " after " + std::to_string(w.seen);
    w.seen = trace;
    const std::uint16_t ns = order == su_byte_order::big ? std::uint16_t(header[114] << 8 | header[115])
                                                         : std::uint16_t(header[114] | header[115] << 8);
    if (trace == 1)
        w.step = 240 + 4 * std::int64_t(ns);
    if (w.problem.empty() && (w.next_at + 240 > std::int64_t(w.size) || std::memcmp(header, w.data + w.next_at, 240) != 0))
        w.problem = "header " + std::to_string(trace) + " is not the file's bytes at " + std::to_string(w.next_at);
    if (w.problem.empty() && (order == su_byte_order::big) != big_endian(w.data, w.size))
        w.problem = "header " + std::to_string(trace) + " reported in the other byte order";
    w.next_at += w.step;
}

void scan(void *ctx)
{
    auto &w = *static_cast<scan_walk *>(ctx);
    const su_visitor visitor{&w, on_header};
    const diag_sink sink = w.lines.sink();
    su_scan(w.path, &visitor, &sink, &w.ntraces, &w.nsamples, &w.dt, &w.error, &w.layout);
}

// The scan with a visitor and a sink against the header query's answer.
void check_scan(const char *path, const std::uint8_t *data, std::size_t size, const fz::outcome &h,
                std::int32_t ntraces, std::int32_t nsamples, float dt)
{
    static const char walker[] = "su_scan with a visitor and a sink";
    scan_walk w(path, data, size);
    fz::without_stderr(walker, scan, &w);
    fz::check(w.problem.empty(), walker, w.problem);
    fz::check(w.error == h.rc && w.lines.text == h.err, walker, "a result or lines other than the header query's");
    fz::check(w.ntraces == ntraces && w.seen == ntraces, walker, "another count, or not every counted header reported");
    fz::check(h.rc == 1 || (w.nsamples == nsamples && std::memcmp(&w.dt, &dt, sizeof dt) == 0), walker,
              "samples or interval other than the header query's");
    fz::check((w.layout.order == su_byte_order::big) == big_endian(data, size), walker, "another byte order");
}

void read_and_check(const char *path, const std::uint8_t *data, std::size_t size, std::int32_t ntraces,
                    std::int32_t nsamples)
{
    static const char routine[] = "idl_read_su_traces";
    const std::size_t floats = static_cast<std::size_t>(ntraces) * static_cast<std::size_t>(nsamples);
    fz::guarded_array array(floats);
    std::int32_t a1 = ntraces, a2 = nsamples;
    const fz::outcome t = fz::call(routine, idl_read_su_traces, path, &a1, &a2, array.data());
    fz::check(array.guards_intact(), routine, "wrote outside the array of " + std::to_string(floats) + " floats");
    fz::check(a1 == ntraces && a2 == nsamples, routine, "changed its count arguments");
    const std::int64_t trace_bytes = 240 + 4 * std::int64_t(nsamples);
    // Trace i is whole when its samples end inside the file.
    const std::int64_t whole = nsamples == 0 ? ntraces : std::int64_t(size) / trace_bytes;
    const bool all = whole >= ntraces;
    fz::check(t.rc == (all ? 0 : 1), routine,
              "result " + std::to_string(t.rc) + " for " + std::to_string(ntraces) + " traces of " +
                  std::to_string(nsamples) + " samples in a file of " + std::to_string(size) + " bytes");
    const std::int64_t stored = all ? ntraces : whole;
    const bool big = big_endian(data, size);
    for (std::int64_t i = 0; i < stored; ++i)
        for (std::int64_t j = 0; j < nsamples; ++j) {
            std::uint32_t u;
            std::memcpy(&u, array.data() + i * nsamples + j, 4);
            const std::uint8_t *at = data + i * trace_bytes + 240 + 4 * j;
            fz::check(u == (big ? be32(at) : le32(at)), routine,
                      "sample " + std::to_string(j) + " of trace " + std::to_string(i) + " differs from the file");
        }

    static const char walker[] = "su_read with a sink";
    fz::guarded_array same(floats);
    const fz::read_answer w = fz::read_with_sink(walker, su_read, path, ntraces, nsamples, same.data());
    fz::check(same.guards_intact(), walker, "wrote outside the array");
    fz::check(w.error == t.rc && w.lines == t.err, walker, "a result or lines other than the trace read's");
    fz::check(floats == 0 || std::memcmp(same.data(), array.data(), floats * sizeof(float)) == 0, walker,
              "an array other than the trace read's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char routine[] = "idl_read_su_header";
    const char *path = fz::input_path(data, size);
    std::int32_t ntraces = -7, nsamples = -7;
    float dt = -7.0f;
    const fz::outcome h = fz::call(routine, idl_read_su_header, path, &ntraces, &nsamples, &dt);
    check_scan(path, data, size, h, ntraces, nsamples, dt);
    if (h.rc == 1) {
        fz::check(ntraces >= 2, routine, "a failed scan must stop at trace 2 or later");
        fz::check(nsamples == -7 && dt == -7.0f, routine, "a failed scan changed the sample count or interval");
        read_and_check(path, data, size, 2, 8);
        return 0;
    }
    fz::check(ntraces >= 0 && nsamples >= 0 && nsamples <= 65535, routine, "counts out of range");
    const std::int64_t trace_bytes = 240 + 4 * std::int64_t(nsamples);
    fz::check(ntraces == 0 || (ntraces - 1) * trace_bytes + 240 <= std::int64_t(size), routine,
              "counted a trace whose header the file does not hold");
    fz::check(std::int64_t(ntraces) * trace_bytes + 240 > std::int64_t(size), routine, "missed a whole header");
    fz::check(ntraces > 0 || (nsamples == 0 && dt == 0.0f), routine,
              "a file without a whole header reported samples or an interval");
    if (std::int64_t(ntraces) * nsamples <= fz::max_array)
        read_and_check(path, data, size, ntraces, nsamples);
    else
        read_and_check(path, data, size, 2, 8);
    return 0;
}
