// The conversion of SEG-2 samples, as stored, into descaled 32-bit floats:
// the loops the trace read runs on each data block once it has been read.
// The benchmark runs the same functions on its own buffers.
#ifndef IDL_SEISIO_SEG2_CONVERT_H
#define IDL_SEISIO_SEG2_CONVERT_H

#include "common/cpu_features.h"

#include <cstdint>

// How a trace's samples are scaled: with `descale`, each sample becomes
// sample × scale, the product formed in double precision and rounded to
// the nearest float (an infinity beyond float's range).
struct sample_scale {
    bool descale = false;
    double scale = 1.0;
};

// The scale of a trace with these DESCALING_FACTOR and STACK values: none
// when either is 0, otherwise factor / stack in double precision.
sample_scale seg2_sample_scale(float descaling_factor, std::int32_t stack);

// In each function `isa` is the highest vector level the loops may use (at
// most cpu_vector_isa()); the results are the same on every level.

// Converts `count` samples of data format code 1, 2, 4 or 5 from `in` into
// out[0 .. count) and descales them.  `in` holds the samples as the file
// stores them (little-endian) and is turned into host order in place first.
// For code 4 `in` may be `out`: the floats are then descaled where they
// stand.  Other codes convert nothing.
void convert_seg2_samples(int code, void *in, float *out, std::uint64_t count, const sample_scale &s,
                          vector_isa isa);

// Descales count floats of the caller's array where they stand.
void descale_in_place(float *v, std::uint64_t count, const sample_scale &s, vector_isa isa);

// Converts `count` samples (a multiple of 4) of the packed 20-bit format,
// count / 4 groups of five 16-bit words at `packed` (as stored; turned into
// host order in place first), into out[0 .. count), descaled.
void convert_seg2_20bit(std::uint16_t *packed, float *out, std::uint64_t count, const sample_scale &s,
                        vector_isa isa);

#endif
