// What the fuzz targets share: the input as a file the library can open by
// path, calls through the exported entry points with an argument vector laid
// out as CALL_EXTERNAL lays it out, standard error captured around each call,
// and checks that stop the process (so that libFuzzer keeps the input) with
// a line on the real standard error.
#ifndef IDL_SEISIO_FUZZ_SUPPORT_H
#define IDL_SEISIO_FUZZ_SUPPORT_H

#include "common/diag.h"
#include "idl/idl_call.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fz {

using entry_point = int SEISIO_CALL (*)(int, void *[]);

// Makes `data` the content of the input file and returns its path (a
// memory file named through /proc/self/fd, or a temporary file).
const char *input_path(const std::uint8_t *data, std::size_t size);

// The outcome of one call: its result and what it wrote to standard error.
struct outcome {
    int rc = -1;
    std::string err;
};

// Calls `f` with argc 4 and argv {IDL string of path, a1, a2, a3}.
// Checks that the result is 0 or 1, that a result of 1 came with a line,
// and that whatever was written is whole lines.
outcome call(const char *routine, entry_point f, const char *path, void *a1, void *a2, void *a3);

// Stops the process with the message (and the last call's standard error)
// when `ok` is false.
void check(bool ok, const char *routine, const std::string &what);

// The caller's float array with guard space on both sides, filled with a
// pattern that the call must leave alone outside the array.
class guarded_array {
public:
    explicit guarded_array(std::size_t size);
    float *data() { return buf_.data() + guard; }
    std::size_t size() const { return size_; }
    // True when no float outside the array changed.
    bool guards_intact() const;

private:
    static constexpr std::size_t guard = 64;
    std::size_t size_;
    std::vector<float> buf_;
};

// The most floats a fuzz target creates for an array sized from a header
// query; a host asked for more would fail to create it and not call the
// trace read with it.
constexpr std::int64_t max_array = std::int64_t(1) << 20;

// The lines a reader sends to a sink, kept as one text, as the library
// would have written them to standard error.
struct sink_lines {
    std::string text;
    diag_sink sink() { return {&sink_lines::take, this}; }
    static void take(void *ctx, const char *line, std::size_t length)
    {
        static_cast<sink_lines *>(ctx)->text.append(line, length);
    }
};

// The input a reader's header walk is checked against, and the answers the
// walk stores, each -7 until it stores one.
struct scan_answers {
    scan_answers(const char *path_, const std::uint8_t *data_, std::size_t size_)
        : path(path_), data(data_), size(size_)
    {
    }
    const char *path;
    const std::uint8_t *data;
    std::size_t size;
    sink_lines lines;
    std::int32_t ntraces = -7, nsamples = -7, error = -7;
    float dt = -7.0f;
};

// Runs `walk`, a reader called with a sink, with standard error captured,
// and stops the process when it wrote anything there: with a sink, every
// message must go to the sink.
void without_stderr(const char *routine, void (*walk)(void *), void *ctx);

// A trace read with a sink, as the seisio program calls one (su_read and
// segy_read take the same arguments).
using sink_read = void (*)(const char *filename, std::int32_t ntraces, std::int32_t nsamples, float *data,
                           const diag_sink *sink, std::int32_t *error);

// What a read with a sink answered: its result and its lines.
struct read_answer {
    std::int32_t error = -7;
    std::string lines;
};

// Calls `read` into `data` with standard error captured (without_stderr).
read_answer read_with_sink(const char *routine, sink_read read, const char *path, std::int32_t ntraces,
                           std::int32_t nsamples, float *data);

// Sets up standard error capture and the sanitizers' report stream; called
// from LLVMFuzzerInitialize and, in case that did not run, the first call.
void init();

} // namespace fz

#endif
