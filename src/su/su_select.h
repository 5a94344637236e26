// Chosen traces of an SU file, after the header scan (su_scan) has judged
// it: its traces counted, every one of `nsamples` samples.  The trace
// headers or the samples of the traces a caller names, each read where it
// lies and nothing between them, in the file's byte order as the scan told
// it (su_file_layout).
#ifndef IDL_SEISIO_SU_SELECT_H
#define IDL_SEISIO_SU_SELECT_H

#include "common/diag.h"
#include "su_walk.h"

#include <cstdint>

// The traces a caller names: `count` indices counted from 0, each below the
// scan's count of traces, in any order and with repeats; `traces` null for
// every trace in file order (`count` of them).
struct su_selection {
    const std::int32_t *traces;
    std::int64_t count;
    std::int32_t at(std::int64_t k) const { return traces ? traces[k] : static_cast<std::int32_t>(k); }
};

// Hands the 240-byte header of each chosen trace, as the file holds it, to
// `header` with its position k in the selection, and sets `order` to the
// file's byte order.  False after a message to `sink` (null: standard
// error) when the file cannot be opened or a header cannot be read.
bool su_read_headers(const char *path, std::int32_t nsamples, const su_selection &sel,
                     void (*header)(void *ctx, std::int64_t k, const std::uint8_t *bytes), void *ctx,
                     su_byte_order *order, const diag_sink *sink);

// Reads the samples of each chosen trace, in the host's byte order, into
// column k of `data` (from data + k * nsamples; it holds count * nsamples
// floats): each run of consecutive indices in reads of at most 1 MiB of
// traces (at least one trace).  A read that the file ends inside stores
// nothing and fails with a message naming the trace cut short; the columns
// from that read's first on are then 0.  False after a message to `sink`.
bool su_read_selected(const char *path, std::int32_t nsamples, const su_selection &sel, float *data,
                      const diag_sink *sink);

#endif
