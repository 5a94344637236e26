// The SEG-Y reader on any file, as the seisio program calls it: the test
// by content, the header scan, an array sized from its answer (a small one
// when it fails or asks for more than a host would create), then the trace
// read with those counts.  Beyond a result of 0 or 1 with a line for 1 and
// nothing written outside the array: every header the scan reports is the
// file's 240 bytes where the walk from the first trace says it lies, a scan
// that succeeds has walked the traces to their end exactly, a read after it
// succeeds, and the samples of format 5 (IEEE floats) are the file's bits
// in the file's byte order, each trace's row padded with zeros.
#include "fuzz_support.h"

#include "segy/segy_reader.h"

#include <cstring>
#include <vector>

namespace {

struct scan_walk : fz::scan_answers {
    using fz::scan_answers::scan_answers;
    segy_layout layout;
    bool layout_seen = false;
    int bytes = 0;  // a sample's, once the layout is reported
    std::int32_t seen = 0;
    std::int64_t next_at = 0;
    std::vector<std::int64_t> samples;  // each reported trace's
    std::string problem;
};

void on_layout(void *ctx, const segy_layout &l)
{
    auto &w = *static_cast<scan_walk *>(ctx);
    w.layout_seen = true;
    w.next_at = l.first_trace;
    if (w.problem.empty() && (std::memcmp(l.text, w.data, 3200) != 0 || std::memcmp(l.binary, w.data + 3200, 400) != 0))
        w.problem = "headers reported that are not the file's first 3600 bytes";
    w.bytes = l.sample_bytes;
}

void on_header(void *ctx, std::int32_t trace, const std::uint8_t *header, std::int64_t samples, su_byte_order)
{
    auto &w = *static_cast<scan_walk *>(ctx);
    if (trace != w.seen + 1 && w.problem.empty())
        w.problem = "header " + std::to_string(trace) + " after " + std::to_string(w.seen);
    w.seen = trace;
    if (w.problem.empty() && (samples < 0 || w.next_at + 240 > std::int64_t(w.size) ||
                              std::memcmp(header, w.data + w.next_at, 240) != 0))
        w.problem = "header " + std::to_string(trace) + " is not the file's bytes at " + std::to_string(w.next_at);
    w.samples.push_back(samples);
    w.next_at += 240 + samples * w.bytes;
}

void scan(void *ctx)
{
    auto &w = *static_cast<scan_walk *>(ctx);
    const segy_visitor visitor{&w, on_layout, on_header};
    const diag_sink sink = w.lines.sink();
    segy_scan(w.path, &visitor, &sink, &w.ntraces, &w.nsamples, &w.dt, &w.error, &w.layout);
}

struct content_walk {
    const char *path;
    bool opened = false;
};

void by_content(void *ctx)
{
    auto &w = *static_cast<content_walk *>(ctx);
    seis_file file;
    w.opened = file.open(w.path);
    if (w.opened)
        segy_by_content(file);
}

std::uint32_t load32(const std::uint8_t *p, su_byte_order order) { return su_load32(p, order); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char scanner[] = "segy_scan", reader[] = "segy_read", content[] = "segy_by_content";
    const char *path = fz::input_path(data, size);
    content_walk c{path};
    fz::without_stderr(content, by_content, &c);
    fz::check(c.opened, content, "could not open the input");

    scan_walk w(path, data, size);
    fz::without_stderr(scanner, scan, &w);
    fz::check(w.problem.empty(), scanner, w.problem);
    fz::check(w.error == 0 || w.error == 1, scanner, "a result other than 0 or 1");
    fz::check(w.error == 0 || !w.lines.text.empty(), scanner, "failed without a line");
    fz::check(w.ntraces == w.seen, scanner, "not every counted trace reported");
    std::int32_t ntraces = 2, nsamples = 8;
    if (w.error == 0) {
        fz::check(w.layout_seen, scanner, "succeeded without reporting the layout");
        fz::check(w.next_at == w.layout.traces_end, scanner, "the walk did not end where the traces end");
        std::int64_t most = w.ntraces ? 0 : w.layout.samples;
        for (std::int64_t s : w.samples)
            most = s > most ? s : most;
        fz::check(w.nsamples == most, scanner, "a sample count other than the longest trace's");
        if (std::int64_t(w.ntraces) * w.nsamples <= fz::max_array) {
            ntraces = w.ntraces;
            nsamples = w.nsamples;
        }
    }

    const std::size_t floats = std::size_t(ntraces) * std::size_t(nsamples);
    fz::guarded_array array(floats);
    const fz::read_answer r = fz::read_with_sink(reader, segy_read, path, ntraces, nsamples, array.data());
    fz::check(array.guards_intact(), reader, "wrote outside the array of " + std::to_string(floats) + " floats");
    fz::check(r.error == 0 || r.error == 1, reader, "a result other than 0 or 1");
    fz::check(r.error == 0 || !r.lines.empty(), reader, "failed without a line");
    if (w.error == 0 && ntraces == w.ntraces) {
        fz::check(r.error == 0, reader, "failed on the counts of a scan that succeeded");
        if (w.layout.format == 5) {
            std::int64_t at = w.layout.first_trace;
            for (std::int32_t i = 0; i < ntraces; ++i) {
                const std::int64_t ns = w.samples[std::size_t(i)];
                for (std::int64_t j = 0; j < nsamples; ++j) {
                    std::uint32_t u;
                    std::memcpy(&u, array.data() + std::int64_t(i) * nsamples + j, 4);
                    const std::uint32_t want = j < ns ? load32(data + at + 240 + 4 * j, w.layout.order) : 0;
                    fz::check(u == want, reader,
                              "sample " + std::to_string(j) + " of trace " + std::to_string(i + 1) + " differs from the file");
                }
                at += 240 + 4 * ns;
            }
        }
    }
    return 0;
}
