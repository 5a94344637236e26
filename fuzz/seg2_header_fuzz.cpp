// The SEG-2 header query on any file: result 0 or 1, a line with every 1,
// arguments 1 and 2 stored (0 after a failure), argument 3 untouched after a
// failure, and the same answer when asked twice (no state between calls).
#include "fuzz_support.h"

#include <cstring>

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
    return 0;
}
