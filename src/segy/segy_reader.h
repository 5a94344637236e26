// SEG-Y reader: a 3200-byte textual header, a 400-byte binary header,
// extended textual headers, then traces, each a 240-byte trace header
// (laid out as SU's, read by the same table) followed by its samples.
// The same footing as the SU reader: every length the file claims is
// checked against the file before it is used, work and memory grow with
// the file's size only, and nothing is stored past the caller's array.
// Used by the seisio program; the shared library does not export it.
#ifndef IDL_SEISIO_SEGY_READER_H
#define IDL_SEISIO_SEGY_READER_H

#include "common/diag.h"
#include "common/seis_file.h"
#include "segy_binary_header.h"
#include "su/su_walk.h"

#include <cstdint>

// How a SEG-Y file is laid out, from its textual and binary headers.
//
// Byte order: big-endian, as the standard says; little-endian when the
// byte-order constant (bytes 3297-3300) reads 0x01020304 that way, or,
// without the constant in either order, when only little-endian gives a
// sample format code and a sample count that fit the file (segy_fits).
struct segy_layout {
    std::uint8_t text[segy_text_header_size];     // as stored
    std::uint8_t binary[segy_binary_header_size];  // as stored
    bool ebcdic = false;   // the textual header's code (segy_text_is_ebcdic)
    su_byte_order order = su_byte_order::big;
    int major_revision = 0, minor_revision = 0;
    int format = 0;        // data sample format code
    int sample_bytes = 0;
    // Samples per trace: bytes 3221-3222, or the extended count (3269-3272)
    // of a revision 2 file when it is not 0.
    std::int64_t samples = 0;
    // Sample interval in µs: the extended interval (3273-3280) of a
    // revision 2 file when it is not 0, else bytes 3217-3218.
    double interval = 0;
    // Fixed-length flag 1 (revision 1 on): every trace has `samples`.  At
    // 0 each trace has the count of its header's bytes 115-116, or
    // `samples` where that count is 0 (writers that leave it unset).
    bool fixed_length = false;
    int extended_headers = 0;  // extended textual headers skipped
    std::int64_t first_trace = 0;  // file offset of the first trace header
    std::int64_t traces_end = 0;   // where the traces end: the file's end, less a data trailer
};

// The sample count of a trace with this header: the rule of
// segy_layout::fixed_length.
std::int64_t segy_trace_samples(const segy_layout &layout, const std::uint8_t *header);

// Whether the binary header read in `order` gives a sample format code
// (1 to 16 but 13 and 14) and a sample count whose first trace fits a file
// of `size` bytes (or a file that ends with the headers).
bool segy_fits(const std::uint8_t *binary, su_byte_order order, std::int64_t size);

// Whether the file is SEG-Y by its content: a textual header of text
// (mostly printable characters in EBCDIC or ASCII) and a binary header
// that fits the file in either byte order, with samples in its traces.
bool segy_by_content(seis_file &file);

// Reads the textual and binary headers and skips the extended textual
// headers.  False, with a line to `sink` naming what does not fit, for a
// file too short, a sample format that is not read (format 4 by name), or
// extended headers or a first trace offset past the file's end.
bool segy_read_layout(seis_file &file, segy_layout *layout, const diag_sink *sink);

// What the header scan reports: the layout once the headers are read, then
// each trace header it counts, as stored, with the trace's number counted
// from 1 and its sample count.
struct segy_visitor {
    void *ctx;
    void (*layout)(void *ctx, const segy_layout &layout);
    void (*header)(void *ctx, std::int32_t trace, const std::uint8_t *header, std::int64_t samples,
                   su_byte_order order);
};

// The header query of a SEG-Y file: counts its traces, walking trace
// header to trace header.  On success `nsamples` is the largest sample
// count of a trace, `dt` the interval in seconds (the first trace
// header's bytes 117-118 when the binary header gives none).  Fails, with
// a line, on a trace that ends past the file's end, a traces-in-file
// count (revision 2) that differs from the traces found, and counts a
// 32-bit integer cannot hold.  `ntraces` counts as the scan goes.
// `visitor` and `layout` may be null; `sink` null sends the lines to
// standard error.
void segy_scan(const char *filename, const segy_visitor *visitor, const diag_sink *sink, std::int32_t *ntraces,
               std::int32_t *nsamples, float *dt, std::int32_t *error, segy_layout *layout = nullptr);

// Reads `ntraces` traces into `data`, trace i from index i * nsamples
// (which holds at least ntraces * nsamples floats), a trace of fewer
// samples followed by zeros.  Fails, with a line, at a trace that holds
// more than `nsamples` samples or ends past the file's end (its whole
// samples before the end are stored), and says in a line how many double
// samples lay beyond float's range and became infinities.
void segy_read(const char *filename, std::int32_t ntraces, std::int32_t nsamples, float *data,
               const diag_sink *sink, std::int32_t *error);

// What segy_read_each hands over: the traces [first, first + count),
// counted from 0, whole, their headers as stored (240 bytes each, in the
// file's byte order `order`), their samples as floats in rows of the
// read's nsamples (a trace's own `counts[k]` first, zeros after), and
// each trace's own sample count; valid until the call returns.
struct segy_trace_visitor {
    void *ctx;
    void (*traces)(void *ctx, std::int64_t first, std::int64_t count, const std::uint8_t *headers,
                   const float *samples, const std::uint32_t *counts, su_byte_order order);
};

// segy_read in windows of whole traces of at most `window_bytes` (one
// trace at the least) instead of into one array: each window is handed to
// `each` as it is read.  The messages and the result are those of
// segy_read; the traces before a failure have been handed over.
void segy_read_each(const char *filename, std::int32_t ntraces, std::int32_t nsamples,
                    const segy_trace_visitor &each, std::uint64_t window_bytes, const diag_sink *sink,
                    std::int32_t *error);

#endif
