// SEG-Y's sample formats turned into 32-bit floats, as the SU reader gives
// samples: integers and doubles rounded to the nearest float (a double
// beyond float's range to an infinity of its sign), IBM floats to the
// nearest float.
#ifndef IDL_SEISIO_SEGY_SAMPLES_H
#define IDL_SEISIO_SEGY_SAMPLES_H

#include "common/cpu_features.h"
#include "su/su_walk.h"

#include <cstdint>

// Bytes a sample of a SEG-Y data sample format code takes: 1, 2, 3, 4 or
// 8; 0 for a code that names no format (format 4, fixed point with gain,
// has 4, though it is not read).
int segy_sample_bytes(int format);

// Whether samples of `format` are read (every format of 1 to 16 but 4, 13
// and 14).
bool segy_format_read(int format);

// What a format code is, for messages: "IBM float", "4-byte fixed point
// with gain", ... ; "no sample format" for a code without one.
const char *segy_format_name(int format);

// Converts `count` samples of `format` (one that segy_format_read), stored
// in `order` at `in`, into out[0 .. count).  For the formats of 4 bytes,
// `in` may be `out` (the samples become floats where they stand); otherwise
// the two do not overlap.  Returns how many samples lay beyond float's
// range (doubles only) and became infinities.  `isa` is the highest vector
// level the loops may use; the results are the same on every level.
std::uint64_t segy_convert_samples(int format, void *in, float *out, std::uint64_t count,
                                   su_byte_order order, vector_isa isa);

#endif
