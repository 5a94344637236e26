// The companion's SU entry points: the trace headers of all or of chosen
// traces, and the samples of chosen traces, for the IDL routines
// (SEISIO_READ_SU_HEADERS, SEISIO_READ_SU with TRACES or HEADERS).  Each
// follows the header query of idl_seisio (idl_read_su_header), whose counts
// the routine passes back: the file has then been judged, its traces
// counted and their sample count known.
#include "ext_call.h"
#include "idl_seisio_ext.h"

#include "su/su_header_words.h"
#include "su/su_select.h"

#include <cstring>

namespace {

// The selection a call gives: `count` indices in `traces`, or every one of
// the file's `ntraces` traces for a count of -1.  False after a message when
// the counts cannot be the header query's or an index lies outside.
bool selection_of(const char *routine, std::int32_t ntraces, std::int32_t nsamples, std::int32_t count,
                  const std::int32_t *traces, su_selection *sel, const diag_sink *sink)
{
    if (ntraces < 0 || nsamples < 0 || count < -1) {
        seisio_msg(sink, "%s: %d traces of %d samples, %d chosen: not the counts of a header query.\n",
                   routine, ntraces, nsamples, count);
        return false;
    }
    *sel = count == -1 ? su_selection{nullptr, ntraces} : su_selection{traces, count};
    for (std::int64_t k = 0; k < sel->count; ++k)
        if (sel->at(k) < 0 || sel->at(k) >= ntraces) {
            seisio_msg(sink, "%s: trace index %d lies outside the file's %d traces.\n", routine, sel->at(k),
                       ntraces);
            return false;
        }
    return true;
}

// Lays a header out word by word in the caller's BYTE array: every trace's
// value of one word after another, each in the host's byte order, the
// words in the order of the header, so that word w of trace k lies at
// offset(w) * count + k * width(w) (unass as one word of 14 2-byte values).
struct word_columns {
    std::uint8_t *out;
    std::int64_t count;
    su_byte_order order;

    static void put(void *ctx, std::int64_t k, const std::uint8_t *header)
    {
        const auto *self = static_cast<const word_columns *>(ctx);
        for (const su_header_word &w : su_header_words) {
            std::uint8_t *at = self->out + w.offset * self->count + k * su_word_width(w.type);
            if (su_word_width(w.type) == 2) {
                const std::uint16_t v = su_load16(header + w.offset, self->order);
                std::memcpy(at, &v, 2);
            } else {
                const std::uint32_t v = su_load32(header + w.offset, self->order);
                std::memcpy(at, &v, 4);
            }
        }
        std::uint8_t *at = self->out + su_unass_offset * self->count + k * 2 * su_unass_count;
        for (int j = 0; j < su_unass_count; ++j) {
            const std::uint16_t v = su_load16(header + su_unass_offset + 2 * j, self->order);
            std::memcpy(at + 2 * j, &v, 2);
        }
    }
};

} // namespace

// idl_su_trace_headers(path, LONG ntraces, LONG nsamples, LONG count,
//                      LONG traces[count], BYTE headers[240 * count],
//                      out LONG big_endian, LONG msg size, BYTE msg)
// The headers of the chosen traces (count -1: all ntraces of them, and
// headers holds 240 * ntraces bytes) laid out word by word (word_columns),
// and whether the file is big-endian.
SEISIO_EXT_ENTRY idl_su_trace_headers(int argc, void *argv[])
{
    static const char routine[] = "idl_su_trace_headers";
    if (!ext::have_arguments(routine,
                             "file, LONG ntraces, LONG nsamples, LONG count, LONG traces, BYTE headers, "
                             "LONG big_endian, LONG size, BYTE message",
                             9, argc, argv))
        return 1;
    ext::message_buffer msg(argv[7], argv[8]);
    return ext::guarded(routine, msg.sink(), [&] {
        const char *path = ext::path_of(argv[0]);
        su_selection sel{};
        if (!selection_of(routine, ext::long_of(argv[1]), ext::long_of(argv[2]), ext::long_of(argv[3]),
                          static_cast<const std::int32_t *>(argv[4]), &sel, msg.sink()))
            return 1;
        word_columns columns{static_cast<std::uint8_t *>(argv[5]), sel.count, su_byte_order::little};
        if (!su_read_headers(path, ext::long_of(argv[2]), sel, &word_columns::put, &columns, &columns.order,
                             msg.sink()))
            return 1;
        *static_cast<std::int32_t *>(argv[6]) = columns.order == su_byte_order::big;
        return 0;
    });
}

// idl_su_read_selected(path, LONG ntraces, LONG nsamples, LONG count,
//                      LONG traces[count], FLOAT data[nsamples * count],
//                      LONG msg size, BYTE msg)
// The samples of the chosen traces, trace traces[k] into column k.
SEISIO_EXT_ENTRY idl_su_read_selected(int argc, void *argv[])
{
    static const char routine[] = "idl_su_read_selected";
    if (!ext::have_arguments(routine,
                             "file, LONG ntraces, LONG nsamples, LONG count, LONG traces, FLOAT data, LONG "
                             "size, BYTE message",
                             8, argc, argv))
        return 1;
    ext::message_buffer msg(argv[6], argv[7]);
    return ext::guarded(routine, msg.sink(), [&] {
        su_selection sel{};
        if (!selection_of(routine, ext::long_of(argv[1]), ext::long_of(argv[2]), ext::long_of(argv[3]),
                          static_cast<const std::int32_t *>(argv[4]), &sel, msg.sink()))
            return 1;
        return su_read_selected(ext::path_of(argv[0]), ext::long_of(argv[2]), sel,
                                static_cast<float *>(argv[5]), msg.sink())
                   ? 0
                   : 1;
    });
}
