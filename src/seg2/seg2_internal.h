// Pieces of the SEG-2 reader shared between its source files.
#ifndef IDL_SEISIO_SEG2_INTERNAL_H
#define IDL_SEISIO_SEG2_INTERNAL_H

#include "common/seis_file.h"
#include "seg2_reader.h"

#include <cstdint>

// Reads the data block of trace `trace` (numbered from 1 in messages), which
// starts at file offset `data_pos`, decodes it by data format `code` into
// out[0 .. info.nsamples) and descales it.  The caller has checked that the
// trace's slots lie inside its array.  Returns false after writing the
// message of a fatal problem; a non-standard format code is only a warning.
bool read_seg2_samples(seis_file &file, int trace, const trace_info &info, int code,
                       std::int64_t data_pos, float *out);

#endif
