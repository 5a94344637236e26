// The SEG-2 calling order on any file: the header query, an array sized from
// its answer (a small one when it fails or asks for more than a host would
// create), then the trace read into that array with its dimensions.  The
// read returns 0 or 1 with a line for 1, writes nothing outside the array,
// changes neither dimension, and never succeeds where the query failed.
#include "fuzz_support.h"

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
    return 0;
}
