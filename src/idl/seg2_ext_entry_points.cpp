// The companion's SEG-2 routines, for SEISIO_READ_SEG2 and
// SEISIO_READ_SEG2_HEADERS: what those routines need of a file besides the
// samples, from the same reader as the four.  The calling form is the
// four's: a count and a vector of pointers, the path as IDL's string
// descriptor, arrays that the routine made; 0 for success, 1 for failure
// with the reasons as lines on standard error.
#include "idl_call.h"
#include "seg2_header_strings.h"

#include "common/diag.h"
#include "seg2/seg2_walk.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

const char *path_of(void *arg)
{
    const IDL_STRING *str = static_cast<const IDL_STRING *>(arg);
    return str && str->s ? str->s : "";
}

template <class F> int guarded(const char *routine, F body)
{
    try {
        return body();
    } catch (...) {
        seisio_msg(nullptr, "%s: internal error.\n", routine);
        return 1;
    }
}

// ---- idl_read_seg2_counts

// The walk's lines, kept until it is known whether the walk failed: a
// file the header query has read gives its warnings once, there.
struct held_lines {
    std::string text;
    static void line(void *ctx, const char *t, std::size_t n) { static_cast<held_lines *>(ctx)->text.append(t, n); }
};

struct counts_visitor {
    std::int32_t *counts;
    std::int32_t capacity;
    std::int64_t seen = 0;
    static void trace_block(void *ctx, const seg2_trace_block &b)
    {
        counts_visitor &c = *static_cast<counts_visitor *>(ctx);
        if (b.trace >= 1 && b.trace <= c.capacity)
            c.counts[b.trace - 1] = static_cast<std::int32_t>(b.nsamples);
        ++c.seen;
    }
};

// ---- idl_read_seg2_strings

constexpr int nsizes = 8;

// What a file is when its strings are taken: the fill call takes the
// size call's strings when the file is still the same (path, size and
// modification time), else it walks the file again.
struct file_stamp {
    std::string path;
    long long size = -1, mtime = 0, mtime_ns = 0;
    bool operator==(const file_stamp &o) const
    {
        return size >= 0 && path == o.path && size == o.size && mtime == o.mtime && mtime_ns == o.mtime_ns;
    }
};

file_stamp stamp_of(const char *path)
{
    file_stamp s;
    s.path = path;
#if defined(_WIN32)
    struct _stat64 st;
    if (_stat64(path, &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtime;
    }
#else
    struct stat st;
    if (::stat(path, &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtim.tv_sec;
        s.mtime_ns = st.st_mtim.tv_nsec;
    }
#endif
    return s;
}

// The size call's strings, kept for the fill call of the same thread (and
// let go by it): a read walks the file once.
struct kept_strings {
    file_stamp stamp;
    seg2_header_strings strings;
};
thread_local kept_strings kept;

void sizes_of(const seg2_header_strings &h, std::int64_t s[nsizes])
{
    s[0] = static_cast<std::int64_t>(h.trace_walk.size());
    s[1] = h.nwalks;
    s[2] = static_cast<std::int64_t>(h.rec_walk.size());
    s[3] = static_cast<std::int64_t>(h.key_length.size());
    s[4] = static_cast<std::int64_t>(h.key_bytes.size());
    s[5] = static_cast<std::int64_t>(h.value_length.size());
    s[6] = static_cast<std::int64_t>(h.value_bytes.size());
    s[7] = static_cast<std::int64_t>(h.refusal.size());
}

std::int64_t ints_of(const std::int64_t s[nsizes]) { return 3 * s[0] + 4 * s[2] + s[3] + s[5]; }
std::int64_t bytes_of(const std::int64_t s[nsizes]) { return s[4] + s[6] + s[7]; }

std::int32_t *put(std::int32_t *at, const std::vector<std::int32_t> &v)
{
    if (!v.empty())
        std::memcpy(at, v.data(), v.size() * sizeof(std::int32_t));
    return at + v.size();
}

std::uint8_t *put(std::uint8_t *at, const std::string &s)
{
    if (!s.empty())
        std::memcpy(at, s.data(), s.size());
    return at + s.size();
}

} // namespace

extern "C" {

SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_counts(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_counts";
    if (argc < 3 || argv == nullptr) {
        seisio_msg(nullptr, "%s: needs 3 arguments (file, LONG ntraces, LONG array), got %d.\n", routine,
                   argv ? argc : 0);
        return 1;
    }
    return guarded(routine, [&] {
        const char *path = path_of(argv[0]);
        const std::int32_t capacity = *static_cast<const std::int32_t *>(argv[1]);
        counts_visitor c{static_cast<std::int32_t *>(argv[2]), capacity > 0 ? capacity : 0};
        seg2_visitor visitor{&c, nullptr, counts_visitor::trace_block, nullptr};
        visitor.file_strings_only = true;
        held_lines lines;
        const diag_sink sink{held_lines::line, &lines};
        std::int32_t ntraces = 0, nsamples = 0, error = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 0;
        seg2_walk(path, &visitor, &sink, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag, &error);
        if (error != 0) {
            seisio_msg(nullptr, "%s", lines.text.c_str());
            return 1;
        }
        if (ntraces != capacity) {
            seisio_msg(nullptr, "%s: %s holds %d traces, not the %d the array was made for.\n", routine, path,
                       static_cast<int>(ntraces), static_cast<int>(capacity));
            return 1;
        }
        return 0;
    });
}

SEISIO_EXPORT int SEISIO_CALL idl_read_seg2_strings(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_strings";
    if ((argc != 2 && argc < 4) || argv == nullptr) {
        seisio_msg(nullptr,
                   "%s: needs 2 arguments (file, LONG sizes) or 4 (file, LONG sizes, LONG array, BYTE array), "
                   "got %d.\n",
                   routine, argv ? argc : 0);
        return 1;
    }
    return guarded(routine, [&] {
        const char *path = path_of(argv[0]);
        std::int32_t *sizes = static_cast<std::int32_t *>(argv[1]);
        const file_stamp stamp = stamp_of(path);
        seg2_header_strings h;
        const bool have = argc != 2 && kept.stamp == stamp;
        if (have)
            h = std::move(kept.strings);
        kept = kept_strings();
        if (!have && !gather_seg2_header_strings(path, h)) {
            seisio_msg(nullptr, "%s: cannot gather the strings of %s (out of memory).\n", routine, path);
            return 1;
        }
        std::int64_t s[nsizes];
        sizes_of(h, s);
        const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
        if (ints_of(s) > limit || bytes_of(s) > limit) {
            seisio_msg(nullptr, "%s: the strings of %s take more than %lld values or bytes.\n", routine, path,
                       static_cast<long long>(limit));
            return 1;
        }
        if (argc == 2) {
            for (int k = 0; k < nsizes; ++k)
                sizes[k] = static_cast<std::int32_t>(s[k]);
            kept.stamp = stamp;
            kept.strings = std::move(h);
            return 0;
        }
        // The arrays were made for the sizes the first call stored: a file
        // that gives others now is not written into them.
        for (int k = 0; k < nsizes; ++k)
            if (sizes[k] != s[k]) {
                seisio_msg(nullptr, "%s: %s changed since its sizes were taken; nothing was stored.\n", routine,
                           path);
                return 1;
            }
        std::int32_t *ints = static_cast<std::int32_t *>(argv[2]);
        for (const auto *v : {&h.trace_walk, &h.nsamples, &h.format_code, &h.rec_walk, &h.rec_key, &h.rec_value, &h.rec_last, &h.key_length, &h.value_length})
            ints = put(ints, *v);
        std::uint8_t *bytes = static_cast<std::uint8_t *>(argv[3]);
        for (const auto *b : {&h.key_bytes, &h.value_bytes, &h.refusal})
            bytes = put(bytes, *b);
        return 0;
    });
}

} // extern "C"
