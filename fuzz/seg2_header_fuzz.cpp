// The SEG-2 header query on any file: result 0 or 1, a line with every 1,
// arguments 1 and 2 stored (0 after a failure), argument 3 untouched after a
// failure, and the same answer when asked twice (no state between calls).
// The walk under it, as the seisio program calls it (a visitor and a sink),
// gives the same answer and the same lines, and what it reports holds
// together: the file block first, trace blocks numbered in turn and lying in
// the file, each string after its trace's block, without a NUL, and made of
// bytes the file holds.  The walk that reports only the file strings runs
// on every input; the one that reports every string, whose cost is its
// output (a few blocks shared by 16,383 pointers make millions of strings),
// on inputs of at most 32 traces, and there also the walk that reports a
// trace whose pointer repeats an earlier one's offset as a repeat of that
// trace: each trace's strings then are what the walk of every string gives.
#include "fuzz_support.h"

#include "seg2/seg2_walk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct walk_check : fz::scan_answers {
    using fz::scan_answers::scan_answers;
    bool every_string = false;
    bool repeats = false;  // with every_string: repeats reported
    // By trace (0: the file strings): its block's offset, and a hash and a
    // count of its strings (those of the trace it repeats, for a repeat).
    std::vector<std::int64_t> offsets{-1};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> strings{{0, 0}};
    int searched = 0;    // strings looked for in the file's bytes (the first 256)
    bool file_block = false;
    int last_trace = 0;  // the trace whose block was reported last
    std::string problem; // the first thing that did not hold

    void fail(const std::string &what)
    {
        if (problem.empty())
            problem = what;
    }
};

void on_file_block(void *ctx, const seg2_file_block &)
{
    auto &w = *static_cast<walk_check *>(ctx);
    if (w.file_block || w.last_trace)
        w.fail("the file block reported twice or after a trace block");
    w.file_block = true;
}

void on_trace_block(void *ctx, const seg2_trace_block &b)
{
    auto &w = *static_cast<walk_check *>(ctx);
    if (!w.file_block)
        w.fail("a trace block before the file block");
    if (b.trace != w.last_trace + 1)
        w.fail("trace block " + std::to_string(b.trace) + " after " + std::to_string(w.last_trace));
    if (b.offset < 0 || std::uint64_t(b.offset) + 32 > w.size)
        w.fail("trace block " + std::to_string(b.trace) + " at " + std::to_string(b.offset) + " outside the file");
    w.last_trace = b.trace;
    w.offsets.push_back(b.offset);
    w.strings.push_back({0, 0});
}

void on_repeat(void *ctx, int trace, int first)
{
    auto &w = *static_cast<walk_check *>(ctx);
    if (!w.repeats || trace != w.last_trace || first < 1 || first >= trace ||
        w.offsets[std::size_t(first)] != w.offsets[std::size_t(trace)] || w.strings.back().second != 0)
        w.fail("trace " + std::to_string(trace) + " reported as a repeat of trace " + std::to_string(first));
    else
        w.strings.back() = w.strings[std::size_t(first)];
}

void on_string(void *ctx, int trace, const char *text, std::size_t length)
{
    auto &w = *static_cast<walk_check *>(ctx);
    if (!w.file_block || trace != w.last_trace)
        w.fail("a string of trace " + std::to_string(trace) + " after the block of trace " +
               std::to_string(w.last_trace));
    if (std::memchr(text, 0, length))
        w.fail("a string holds a NUL");
    if (!w.every_string && trace != 0)
        w.fail("a string of trace " + std::to_string(trace) + " reported to a visitor of the file strings");
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text);
    if (std::size_t(trace) < w.strings.size()) {
        auto &h = w.strings[std::size_t(trace)];
        h.first = (h.first ^ length) * 1099511628211u;
        for (std::size_t k = 0; k < length; ++k)
            h.first = (h.first ^ bytes[k]) * 1099511628211u;
        ++h.second;
    }
    if (length > w.size || (w.searched++ < 256 && std::search(w.data, w.data + w.size, bytes, bytes + length) ==
                                                      w.data + w.size))
        w.fail("a string of " + std::to_string(length) + " bytes that the file does not hold");
}

void walk(void *ctx)
{
    auto &w = *static_cast<walk_check *>(ctx);
    seg2_visitor visitor{&w, on_file_block, on_trace_block, on_string};
    visitor.file_strings_only = !w.every_string;
    if (w.repeats)
        visitor.repeats = on_repeat;
    const diag_sink sink = w.lines.sink();
    const std::int32_t read_flag = 0;
    seg2_walk(w.path, &visitor, &sink, &w.ntraces, &w.nsamples, &w.dt, nullptr, nullptr, &read_flag, &w.error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char routine[] = "idl_read_seg2_header";
    const char *path = fz::input_path(data, size);
    std::int32_t ntraces[2] = {-7, -7}, nsamples[2] = {-7, -7};
    float dt[2] = {-7.0f, -7.0f};
    fz::outcome o[2];
    for (int k = 0; k < 2; ++k)
        o[k] = fz::call(routine, idl_read_seg2_header, path, &ntraces[k], &nsamples[k], &dt[k]);
    if (o[0].rc == 1) {
        fz::check(ntraces[0] == 0 && nsamples[0] == 0, routine, "counts not 0 after a failure");
        fz::check(dt[0] == -7.0f, routine, "interval changed by a failed call");
    } else {
        // N is at most M / 4, M a 16-bit count.
        fz::check(ntraces[0] >= 0 && ntraces[0] <= 16383, routine, "trace count outside 0..16383");
        fz::check(ntraces[0] > 0 || (nsamples[0] == 0 && dt[0] == 0.0f), routine,
                  "a file without traces reported samples or an interval");
    }
    fz::check(o[0].rc == o[1].rc && o[0].err == o[1].err && ntraces[0] == ntraces[1] &&
                  nsamples[0] == nsamples[1] && std::memcmp(&dt[0], &dt[1], sizeof(float)) == 0,
              routine, "a second call on the same file answered differently");

    static const char walker[] = "seg2_walk with a visitor and a sink";
    const bool few_traces = size < 8 || (data[6] | (data[7] << 8)) <= 32;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> every;  // each trace's strings
    for (const int mode : {0, 1, 2}) {
        const bool every_string = mode > 0;
        if (every_string && !few_traces)
            continue;
        walk_check w(path, data, size);
        w.every_string = every_string;
        w.repeats = mode == 2;
        fz::without_stderr(walker, walk, &w);
        fz::check(w.problem.empty(), walker, w.problem);
        fz::check(w.error == o[0].rc, walker, "a result other than the header query's");
        fz::check(w.lines.text == o[0].err, walker, "lines other than the header query's: " + w.lines.text);
        if (w.error == 0) {
            fz::check(w.ntraces == ntraces[0] && w.nsamples == nsamples[0] &&
                          std::memcmp(&w.dt, &dt[0], sizeof(float)) == 0,
                      walker, "counts or interval other than the header query's");
            fz::check(w.last_trace == w.ntraces, walker, "not every trace block reported");
        }
        if (mode == 1)
            every = w.strings;
        else if (mode == 2)
            fz::check(w.strings == every, walker, "strings with repeats reported other than every string");
    }
    return 0;
}
