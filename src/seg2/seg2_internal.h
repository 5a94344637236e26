// Pieces of the SEG-2 reader shared between its source files.
#ifndef IDL_SEISIO_SEG2_INTERNAL_H
#define IDL_SEISIO_SEG2_INTERNAL_H

#include "common/cpu_features.h"
#include "common/diag.h"
#include "common/seis_file.h"
#include "seg2_reader.h"

#include <cstdint>

// Room for the next trace's descriptor block, to be filled by the same read
// as a data block that ends where it starts: one system call for both.
struct next_block {
    std::int64_t pos = -1;      // file offset of the next descriptor block; -1: none
    std::uint8_t *buf = nullptr;
    std::uint64_t cap = 0;      // bytes wanted
    std::uint64_t got = 0;      // bytes that arrived; 0 when it was not read
};

// Reads the data block of trace `trace` (numbered from 1 in messages), which
// starts at file offset `data_pos`, decodes it by data format `code` into
// out[0 .. info.nsamples) and descales it.  The caller has checked that the
// trace's slots lie inside its array.  When `next` lies right after the
// data block, the same read fills it.  `vectors` gives the vector level the
// conversions use, one for the whole call.  Returns false after sending the
// message of a fatal problem to `sink`; a non-standard format code is only
// a warning.
bool read_seg2_samples(seis_file &file, const diag_sink *sink, int trace, const trace_info &info,
                       int code, std::int64_t data_pos, float *out, call_vector_level *vectors,
                       next_block *next);

#endif
