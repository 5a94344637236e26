// The four routines IDL calls through CALL_EXTERNAL.  Each unpacks the
// argument vector, runs one reader with a local error flag and returns the
// flag: 0 for success, 1 for failure.
#include "idl_call.h"

#include "common/diag.h"
#include "seg2/seg2_reader.h"
#include "su/su_reader.h"

#include <cstdint>

namespace {

constexpr int nargs = 4;

// A host that passes fewer than four arguments gets a line and result 1;
// nothing past the vector's end is looked at.
bool have_arguments(const char *routine, int argc, void *argv[])
{
    if (argc >= nargs && argv != nullptr)
        return true;
    seisio_msg(nullptr, "%s: needs %d arguments (file, LONG, LONG, FLOAT), got %d.\n", routine,
               nargs, argv ? argc : 0);
    return false;
}

// The path held by argument 0.  IDL passes the empty string as a null `s`.
const char *path_of(void *arg)
{
    const IDL_STRING *str = static_cast<const IDL_STRING *>(arg);
    return str && str->s ? str->s : "";
}

// No C++ exception may reach the host; the readers throw none, and anything
// unforeseen becomes a failure with a line.
template <class F> int guarded(const char *routine, F body)
{
    try {
        return body();
    } catch (...) {
        seisio_msg(nullptr, "%s: internal error.\n", routine);
        return 1;
    }
}

} // namespace

extern "C" {

SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_header(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_header";
    if (!have_arguments(routine, argc, argv))
        return 1;
    return guarded(routine, [&] {
        std::int32_t ntraces = 0, nsamples = 0, error = 0;
        const std::int32_t read_flag = 0;
        read_seg2_file(path_of(argv[0]), &ntraces, &nsamples, static_cast<float *>(argv[3]),
                       nullptr, nullptr, &read_flag, &error);
        // Arguments 1 and 2 are stored whatever the outcome (0 after most
        // failures); the caller tests the result before using them.
        *static_cast<std::int32_t *>(argv[1]) = ntraces;
        *static_cast<std::int32_t *>(argv[2]) = nsamples;
        return static_cast<int>(error);
    });
}

SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_traces(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_traces";
    if (!have_arguments(routine, argc, argv))
        return 1;
    return guarded(routine, [&] {
        // Arguments 1 and 2 carry the array's dimensions, as the header
        // query gave them: nothing is stored past their product.
        const std::int32_t dim_traces = *static_cast<const std::int32_t *>(argv[1]);
        const std::int32_t dim_samples = *static_cast<const std::int32_t *>(argv[2]);
        const std::int64_t capacity =
            dim_traces > 0 && dim_samples > 0 ? std::int64_t(dim_traces) * dim_samples : 0;
        std::int32_t ntraces = 0, nsamples = 0, error = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 1;
        read_seg2_file(path_of(argv[0]), &ntraces, &nsamples, &dt, static_cast<float *>(argv[3]),
                       &capacity, &read_flag, &error);
        return static_cast<int>(error);
    });
}

SEISIO_EXPORT int SEISIO_CALL idl_read_su_header(int argc, void *argv[])
{
    static const char routine[] = "idl_read_su_header";
    if (!have_arguments(routine, argc, argv))
        return 1;
    return guarded(routine, [&] {
        std::int32_t error = 0;
        read_segy_header_su(path_of(argv[0]), static_cast<std::int32_t *>(argv[1]),
                            static_cast<std::int32_t *>(argv[2]), static_cast<float *>(argv[3]),
                            &error);
        return static_cast<int>(error);
    });
}

SEISIO_EXPORT int SEISIO_CALL idl_read_su_traces(int argc, void *argv[])
{
    static const char routine[] = "idl_read_su_traces";
    if (!have_arguments(routine, argc, argv))
        return 1;
    return guarded(routine, [&] {
        std::int32_t error = 0;
        read_su_traces(path_of(argv[0]), static_cast<const std::int32_t *>(argv[1]),
                       static_cast<const std::int32_t *>(argv[2]), static_cast<float *>(argv[3]),
                       &error);
        return static_cast<int>(error);
    });
}

} // extern "C"
