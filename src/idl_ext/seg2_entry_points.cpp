// The companion's SEG-2 entry points, for SEISIO_READ_SEG2 and
// SEISIO_READ_SEG2_HEADERS: what those routines need of a file besides the
// samples (every trace's sample count; the header values), from the same
// reader as idl_seisio's routines, in the calling form of ext_call.h.
#include "ext_call.h"
#include "seg2_header_strings.h"

#include "common/diag.h"
#include "seg2/seg2_walk.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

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
    static void trace_block(void *ctx, const seg2_trace_block &b)
    {
        counts_visitor &c = *static_cast<counts_visitor *>(ctx);
        if (b.trace >= 1 && b.trace <= c.capacity)
            c.counts[b.trace - 1] = static_cast<std::int32_t>(b.nsamples);
    }
};

// ---- idl_read_seg2_strings

constexpr int nsizes = 7;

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
}

std::int64_t ints_of(const std::int64_t s[nsizes]) { return 3 * s[0] + 4 * s[2] + s[3] + s[5]; }
std::int64_t bytes_of(const std::int64_t s[nsizes]) { return s[4] + s[6]; }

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

// idl_read_seg2_counts(path, LONG ntraces, LONG counts[ntraces], LONG msg size, BYTE msg):
// each trace's sample count as its descriptor block stores it (2^31 and
// more negative), for a file whose header query gave ntraces.  A file that
// now holds another number of traces fills nothing.
SEISIO_EXT_ENTRY idl_read_seg2_counts(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_counts";
    if (!ext::have_arguments(routine, "file, LONG ntraces, LONG counts, LONG size, BYTE message", 5, argc, argv))
        return 1;
    ext::message_buffer msg(argv[3], argv[4]);
    return ext::guarded(routine, msg.sink(), [&] {
        const char *path = ext::path_of(argv[0]);
        const std::int32_t capacity = ext::long_of(argv[1]);
        std::vector<std::int32_t> counts(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
        counts_visitor c{counts.data(), capacity > 0 ? capacity : 0};
        seg2_visitor visitor{&c, nullptr, counts_visitor::trace_block, nullptr};
        visitor.file_strings_only = true;
        held_lines lines;
        const diag_sink sink{held_lines::line, &lines};
        std::int32_t ntraces = 0, nsamples = 0, error = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 0;
        seg2_walk(path, &visitor, &sink, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag, &error);
        if (error != 0) {
            seisio_msg(msg.sink(), "%s", lines.text.c_str());
            return 1;
        }
        if (ntraces != capacity) {
            seisio_msg(msg.sink(), "%s: %s holds %d traces, not the %d the array was made for.\n", routine, path,
                       static_cast<int>(ntraces), static_cast<int>(capacity));
            return 1;
        }
        if (!counts.empty())
            std::memcpy(argv[2], counts.data(), counts.size() * sizeof(std::int32_t));
        return 0;
    });
}

// The strings of `path` for either call: the size call's, kept, when the
// file is still the same, else a walk of their own.  False after the
// message of a file that is refused or could not be walked.
bool strings_of(const char *routine, const char *path, bool fill, seg2_header_strings &h, std::int64_t s[nsizes],
                const diag_sink *sink)
{
    const file_stamp stamp = stamp_of(path);
    const bool have = fill && kept.stamp == stamp;
    if (have)
        h = std::move(kept.strings);
    kept = kept_strings();
    if (!have && !gather_seg2_header_strings(path, h)) {
        seisio_msg(sink, "%s: cannot gather the strings of %s (out of memory).\n", routine, path);
        return false;
    }
    if (!h.refusal.empty()) {
        seisio_msg(sink, "%s\n", h.refusal.c_str());
        return false;
    }
    sizes_of(h, s);
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (ints_of(s) > limit || bytes_of(s) > limit) {
        seisio_msg(sink, "%s: the strings of %s take more than %lld values or bytes.\n", routine, path,
                   static_cast<long long>(limit));
        return false;
    }
    if (!fill) {
        kept.stamp = stamp;
        kept.strings = std::move(h);
    }
    return true;
}

// idl_read_seg2_string_sizes(path, LONG sizes[7], LONG msg size, BYTE msg):
// the sizes of what idl_read_seg2_strings fills: traces, trace walks,
// records, keywords, their bytes, values, their bytes (see
// seg2_header_strings.h).  A file
// that SEISIO_READ_SEG2_HEADERS refuses gives its message (the routine's
// own words) and result 1.
SEISIO_EXT_ENTRY idl_read_seg2_string_sizes(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_string_sizes";
    if (!ext::have_arguments(routine, "file, LONG sizes, LONG size, BYTE message", 4, argc, argv))
        return 1;
    ext::message_buffer msg(argv[2], argv[3]);
    return ext::guarded(routine, msg.sink(), [&] {
        seg2_header_strings h;
        std::int64_t s[nsizes];
        if (!strings_of(routine, ext::path_of(argv[0]), false, h, s, msg.sink()))
            return 1;
        std::int32_t *sizes = static_cast<std::int32_t *>(argv[1]);
        for (int k = 0; k < nsizes; ++k)
            sizes[k] = static_cast<std::int32_t>(s[k]);
        return 0;
    });
}

// idl_read_seg2_strings(path, LONG sizes[7], LONG ints[], BYTE bytes[], LONG msg size, BYTE msg):
// fills arrays made for the sizes of idl_read_seg2_string_sizes (passed
// back as they came):
//   ints:  per trace its walk (1 on), its sample count, its data format
//          code; per record its walk (0: the file descriptor strings), its
//          keyword, its value, the place of its last string in the walk;
//          per keyword and per value its length in bytes;
//   bytes: the keywords, then the values, one after another.
// A file that gives other sizes now fills nothing.
SEISIO_EXT_ENTRY idl_read_seg2_strings(int argc, void *argv[])
{
    static const char routine[] = "idl_read_seg2_strings";
    if (!ext::have_arguments(routine, "file, LONG sizes, LONG array, BYTE array, LONG size, BYTE message", 6, argc,
                             argv))
        return 1;
    ext::message_buffer msg(argv[4], argv[5]);
    return ext::guarded(routine, msg.sink(), [&] {
        const char *path = ext::path_of(argv[0]);
        seg2_header_strings h;
        std::int64_t s[nsizes];
        if (!strings_of(routine, path, true, h, s, msg.sink()))
            return 1;
        const std::int32_t *sizes = static_cast<const std::int32_t *>(argv[1]);
        for (int k = 0; k < nsizes; ++k)
            if (sizes[k] != s[k]) {
                seisio_msg(msg.sink(), "%s: %s changed since its sizes were taken; nothing was stored.\n",
                           routine, path);
                return 1;
            }
        std::int32_t *ints = static_cast<std::int32_t *>(argv[2]);
        for (const auto *v : {&h.trace_walk, &h.nsamples, &h.format_code, &h.rec_walk, &h.rec_key, &h.rec_value,
                              &h.rec_last, &h.key_length, &h.value_length})
            ints = put(ints, *v);
        std::uint8_t *bytes = static_cast<std::uint8_t *>(argv[3]);
        for (const auto *b : {&h.key_bytes, &h.value_bytes})
            bytes = put(bytes, *b);
        return 0;
    });
}
