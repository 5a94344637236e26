// The SU reader as a walk: the byte order of a file told from its first
// headers, the header scan reporting each header it counts, and the trace
// read, with their messages sent where the caller says.  The library's two
// SU routines are these with nothing to report to and standard error for
// the messages; other programs built on the reader (the seisio inspector)
// see the same headers in the same byte order, and the same messages.
#ifndef IDL_SEISIO_SU_WALK_H
#define IDL_SEISIO_SU_WALK_H

#include "common/diag.h"
#include "common/seis_file.h"

#include <cstdint>

constexpr int su_header_size = 240;
constexpr int su_ns_offset = 114;  // SEG-Y trace header bytes 115-116
constexpr int su_dt_offset = 116;  // bytes 117-118

enum class su_byte_order { little, big };

inline std::uint16_t su_load16(const std::uint8_t *p, su_byte_order order)
{
    return order == su_byte_order::little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                                          : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t su_load32(const std::uint8_t *p, su_byte_order order)
{
    const std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return order == su_byte_order::little ? b0 | (b1 << 8) | (b2 << 16) | (b3 << 24)
                                          : (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

// How the SU routines take a file, from its first headers.  SU files carry
// no byte-order mark.  Read in a byte order, the first header's sample
// count ns describes the file when the first trace (240 + 4 * ns bytes)
// ends exactly at the end of the file, or when a whole 240-byte header
// follows it holding the same ns in that order.  The file is big-endian
// when its first ns reads differently in the two orders and big-endian
// describes the file while little-endian does not; otherwise it is read
// little-endian.
struct su_layout {
    su_byte_order order = su_byte_order::little;
    bool described = false;  // ns read in `order` describes the file
};

// `first` holds the file's first 240 bytes, or is null for a file shorter
// than one header (little-endian, described by nothing).  Reads at most
// the two bytes of ns in each order's second header.
su_layout su_file_layout(seis_file &file, const std::uint8_t *first);

// What the header scan reports: each trace header it counts, as stored,
// with the trace's number counted from 1 and the order its words are read
// in.  The header at which a sample count or interval changes is reported
// before the scan fails on it.
struct su_visitor {
    void *ctx;
    void (*header)(void *ctx, std::int32_t trace, const std::uint8_t *header, su_byte_order order);
};

// read_segy_header_su, reporting to `visitor` (may be null) and sending its
// messages to `sink` (null: standard error).  `layout`, when given, is set
// to how the file was taken once it is open.
void su_scan(const char *filename, const su_visitor *visitor, const diag_sink *sink,
             std::int32_t *ntraces, std::int32_t *nsamples, float *dt, std::int32_t *error,
             su_layout *layout = nullptr);

// read_su_traces, sending its messages to `sink` (null: standard error).
void su_read(const char *filename, std::int32_t ntraces, std::int32_t nsamples, float *data,
             const diag_sink *sink, std::int32_t *error);

// What su_read_each hands over: the traces [first, first + count), counted
// from 0, whole, their headers as stored (240 bytes each, in the file's
// byte order `order`) and their samples in the host's order, trace after
// trace; valid until the call returns.
struct su_trace_visitor {
    void *ctx;
    void (*traces)(void *ctx, std::int64_t first, std::int64_t count, const std::uint8_t *headers,
                   const float *samples, su_byte_order order);
};

// read_su_traces read in windows of whole traces of at most
// `window_bytes` (one trace at the least) instead of into one array: each
// window is handed to `each` as it is read.  The messages and the result
// are those of su_read; the traces before a failure have been handed over.
void su_read_each(const char *filename, std::int32_t ntraces, std::int32_t nsamples,
                  const su_trace_visitor &each, std::uint64_t window_bytes, const diag_sink *sink,
                  std::int32_t *error);

#endif
