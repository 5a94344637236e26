// The SEG-2 calling order on any file: the header query, an array sized from
// its answer (a small one when it fails or asks for more than a host would
// create), then the trace read into that array with its dimensions.  The
// read returns 0 or 1 with a line for 1, writes nothing outside the array,
// changes neither dimension, and never succeeds where the query failed.
// The walk under it, as the seisio program calls it (with a sink), gives the
// same result, the same lines and the same array.
#include "fuzz_support.h"

#include "seg2/seg2_walk.h"

#include <cstring>

namespace {

struct read_walk {
    const char *path = nullptr;
    std::int64_t capacity = 0;
    float *data = nullptr;
    fz::sink_lines lines;
    std::int32_t error = -7;
};

void walk(void *ctx)
{
    auto &w = *static_cast<read_walk *>(ctx);
    const diag_sink sink = w.lines.sink();
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    const std::int32_t read_flag = 1;
    seg2_walk(w.path, nullptr, &sink, &ntraces, &nsamples, &dt, w.data, &w.capacity, &read_flag, &w.error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char query[] = "idl_read_seg2_header";
    static const char routine[] = "idl_read_seg2_traces";
    const char *path = fz::input_path(data, size);
    std::int32_t ntraces = -7, nsamples = -7;
    float dt = -7.0f;
    const fz::outcome h = fz::call(query, idl_read_seg2_header, path, &ntraces, &nsamples, &dt);

    std::int32_t dim_traces = 4, dim_samples = 16;  // the fallback array
    std::size_t floats = 64;
    if (h.rc == 0) {
        const std::int64_t n = std::int64_t(ntraces) * nsamples;
        if (n <= 0) {
            dim_traces = ntraces;
            dim_samples = nsamples;
            floats = 0;
        } else if (n <= fz::max_array) {
            dim_traces = ntraces;
            dim_samples = nsamples;
            floats = static_cast<std::size_t>(n);
        }
    }
    fz::guarded_array array(floats);
    std::int32_t a1 = dim_traces, a2 = dim_samples;
    const fz::outcome t = fz::call(routine, idl_read_seg2_traces, path, &a1, &a2, array.data());
    fz::check(array.guards_intact(), routine, "wrote outside the array of " + std::to_string(floats) + " floats");
    fz::check(a1 == dim_traces && a2 == dim_samples, routine, "changed its dimension arguments");
    fz::check(h.rc == 1 ? t.rc == 1 : true, routine, "succeeded on a file the header query refused");

    static const char walker[] = "seg2_walk reading samples with a sink";
    fz::guarded_array same(floats);
    read_walk w;
    w.path = path;
    w.capacity = dim_traces > 0 && dim_samples > 0 ? std::int64_t(dim_traces) * dim_samples : 0;
    w.data = same.data();
    fz::without_stderr(walker, walk, &w);
    fz::check(same.guards_intact(), walker, "wrote outside the array");
    fz::check(w.error == t.rc, walker, "a result other than the trace read's");
    fz::check(w.lines.text == t.err, walker, "lines other than the trace read's: " + w.lines.text);
    fz::check(floats == 0 || std::memcmp(same.data(), array.data(), floats * sizeof(float)) == 0, walker,
              "an array other than the trace read's");
    return 0;
}
