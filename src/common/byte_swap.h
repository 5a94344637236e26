// Byte order reversal of 32-bit values in place, with vector instructions
// where the processor has them: big-endian SU samples on a little-endian
// host.
#ifndef IDL_SEISIO_BYTE_SWAP_H
#define IDL_SEISIO_BYTE_SWAP_H

#include "cpu_features.h"

#include <cstddef>

// Reverses the four bytes of each of the `count` 32-bit values at buf (any
// alignment), using `isa` at most (cpu_vector_isa(), asked once a call).
void swap32_in_place(void *buf, std::size_t count, vector_isa isa);

#endif
