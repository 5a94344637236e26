// Vector kernels for the packed 20-bit format (data format code 3), behind
// the conversion in seg2_convert.cpp.
#ifndef IDL_SEISIO_SEG2_UNPACK20_H
#define IDL_SEISIO_SEG2_UNPACK20_H

#include "common/cpu_features.h"
#include "seg2_convert.h"

#include <cstdint>

// Converts groups of four samples from `packed` (five little-endian 16-bit
// words a group, `groups` of them) into descaled floats at out, with the
// instructions of `isa`, and returns how many groups it converted, from the
// first on: all but the last one or two (its loads reach up to 6 bytes past
// the group they start at, and never past the last group), none where the
// build has no kernel for `isa`.  The caller converts the rest.  Each result
// is the one the scalar conversion gives.
std::uint64_t unpack20_vector(const std::uint8_t *packed, std::uint64_t groups, float *out,
                              const sample_scale &s, vector_isa isa);

#endif
