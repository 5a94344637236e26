#include "fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Present when a sanitizer runtime is linked in: reports then go to the
// real standard error even while fd 2 is redirected to the capture.
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void *fd);

namespace fz {
namespace {

int real_stderr = -1;  // a copy of fd 2 from before any capture
int input_fd = -1;
int capture_fd = -1;
std::string input_name;
std::string last_err;  // the last call's standard error, for failure reports

int memory_file(const char *name)
{
#ifdef MFD_CLOEXEC
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd >= 0)
        return fd;
#endif
    // Fallback when no memory file can be made. Unlinking at once leaves nothing behind in /tmp,
    // while the open descriptor keeps the file usable.
    char tmpl[] = "/tmp/seisio-fuzz-XXXXXX";
    const int fd2 = ::mkstemp(tmpl);
    if (fd2 >= 0)
        ::unlink(tmpl);
    return fd2;
}

// Continues after short writes and interrupted calls. Other errors end it silently, so a caller
// that needs the full content must check the size afterwards, as input_path() does.
void write_all(int fd, const void *p, std::size_t n)
{
    const char *c = static_cast<const char *>(p);
    while (n > 0) {
        const ssize_t w = ::write(fd, c, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        c += w;
        n -= static_cast<std::size_t>(w);
    }
}

void say(const std::string &s) { write_all(real_stderr >= 0 ? real_stderr : 2, s.data(), s.size()); }

[[noreturn]] void fatal_setup(const char *what)
{
    say(std::string("fuzz harness: ") + what + ": " + std::strerror(errno) + "\n");
    std::abort();
}

// Truncating does not move the file offset. Without the seek, the next write would start at the
// old position and leave a run of zero bytes before it. Descriptor 2 shares this offset once it is
// duplicated from the capture.
void reset(int fd)
{
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        fatal_setup("cannot empty a scratch file");
}

std::string contents(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        fatal_setup("cannot stat the capture");
    std::string s(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < s.size()) {
        // pread leaves the shared offset alone and takes its position from `done`, so reading can
        // start at byte 0 although the writes left the offset at the end.
        const ssize_t r = ::pread(fd, &s[done], s.size() - done, static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    s.resize(done);
    return s;
}

} // namespace

void init()
{
    // real_stderr doubles as the mark that setup has run; a second pass would copy a descriptor 2
    // that may by then be redirected.
    if (real_stderr >= 0)
        return;
    // The minimum of 3 keeps the copy off the standard descriptors even if one of them is closed.
    real_stderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (real_stderr < 0)
        fatal_setup("cannot copy standard error");
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<std::intptr_t>(real_stderr)));
    input_fd = memory_file("seisio-fuzz-input");
    capture_fd = memory_file("seisio-fuzz-stderr");
    if (input_fd < 0 || capture_fd < 0)
        fatal_setup("cannot create scratch files");
    input_name = "/proc/self/fd/" + std::to_string(input_fd);
}

// The pointer refers to a file-scope string and stays valid between inputs, but the next call
// replaces the content behind it.
const char *input_path(const std::uint8_t *data, std::size_t size)
{
    init();
    reset(input_fd);
    write_all(input_fd, data, size);
    struct stat st;
    if (::fstat(input_fd, &st) != 0 || st.st_size != static_cast<off_t>(size))
        fatal_setup("cannot write the input file");
    return input_name.c_str();
}

void check(bool ok, const char *routine, const std::string &what)
{
    if (ok)
        return;
    say(std::string("fuzz check failed after ") + routine + ": " + what + "\n");
    // Adds a newline when the captured text is empty or lacks a final one, so that "(end)" starts
    // its own line.
    say("its standard error was:\n" + last_err + (last_err.empty() || last_err.back() != '\n' ? "\n" : "") +
        "(end)\n");
    std::abort();
}

outcome call(const char *routine, entry_point f, const char *path, void *a1, void *a2, void *a3)
{
    init();
    IDL_STRING s;
    // The length leaves out the terminating NUL: "/proc/self/fd/5" gives 15.
    s.slen = static_cast<std::int32_t>(std::strlen(path));
    s.stype = 0;
    s.s = const_cast<char *>(path);
    void *argv[4] = {&s, a1, a2, a3};

    reset(capture_fd);
    // Flushed before the switch so that earlier buffered text stays out of the capture, and again
    // before switching back so that the call's own text lands in it.
    std::fflush(stderr);
    const int before = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (before < 0 || ::dup2(capture_fd, 2) < 0)
        fatal_setup("cannot redirect standard error");
    outcome o;
    o.rc = f(4, argv);
    std::fflush(stderr);
    if (::dup2(before, 2) < 0)
        fatal_setup("cannot restore standard error");
    ::close(before);
    o.err = contents(capture_fd);
    // Stored before the checks below, since check() prints it when one fails.
    last_err = o.err;

    check(o.rc == 0 || o.rc == 1, routine, "result " + std::to_string(o.rc) + ", not 0 or 1");
    check(o.rc == 0 || !o.err.empty(), routine, "result 1 without a line on standard error");
    check(o.err.empty() || o.err.back() == '\n', routine, "standard error does not end with a whole line");
    return o;
}

// Results travel through `ctx`, as `walk` returns nothing. This also replaces last_err, so later
// checks report this capture and not that of an earlier call().
void without_stderr(const char *routine, void (*walk)(void *), void *ctx)
{
    init();
    reset(capture_fd);
    std::fflush(stderr);
    const int before = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (before < 0 || ::dup2(capture_fd, 2) < 0)
        fatal_setup("cannot redirect standard error");
    walk(ctx);
    std::fflush(stderr);
    if (::dup2(before, 2) < 0)
        fatal_setup("cannot restore standard error");
    ::close(before);
    last_err = contents(capture_fd);
    check(last_err.empty(), routine, "wrote to standard error although it was given a sink");
}

namespace {

struct read_call {
    sink_read read;
    const char *path;
    std::int32_t ntraces, nsamples;
    float *data;
    sink_lines lines;
    std::int32_t error = -7;
};

void run_read(void *ctx)
{
    auto &c = *static_cast<read_call *>(ctx);
    const diag_sink sink = c.lines.sink();
    c.read(c.path, c.ntraces, c.nsamples, c.data, &sink, &c.error);
}

} // namespace

read_answer read_with_sink(const char *routine, sink_read read, const char *path, std::int32_t ntraces,
                           std::int32_t nsamples, float *data)
{
    read_call c{read, path, ntraces, nsamples, data, {}};
    without_stderr(routine, run_read, &c);
    return {c.error, c.lines.text};
}

// With size 2 the buffer has 130 floats: 0 to 63 guard, 64 and 65 the array, 66 to 129 guard. Even
// size 0 leaves data() a real address.
guarded_array::guarded_array(std::size_t size) : size_(size), buf_(size + 2 * guard)
{
    for (std::size_t k = 0; k < buf_.size(); ++k)
        buf_[k] = k < guard || k >= guard + size ? -777.25f : 3.5f;
}

bool guarded_array::guards_intact() const
{
    // Exact comparison works because -777.25 has an exact float value; a NaN written into a guard
    // also compares unequal.
    for (std::size_t k = 0; k < guard; ++k)
        if (buf_[k] != -777.25f || buf_[guard + size_ + k] != -777.25f)
            return false;
    return true;
}

} // namespace fz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fz::init();
    return 0;
}
