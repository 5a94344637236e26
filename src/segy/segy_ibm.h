// IBM System/360 single-precision floats, SEG-Y's sample format 1: a sign
// bit, a 7-bit exponent of 16 biased by 64 and a 24-bit fraction, the value
// (-1)^s * 0.fraction * 16^(exponent - 64).  Turned into the nearest IEEE
// float: exactly wherever the value lies within float's normal range (the
// fraction has at most 24 bits), rounded to nearest (ties to even) below
// it, an infinity of its sign above it.
#ifndef IDL_SEISIO_SEGY_IBM_H
#define IDL_SEISIO_SEGY_IBM_H

#include "common/cpu_features.h"

#include <cstddef>
#include <cstdint>

// The nearest float of one IBM float given as its 32 bits.
float segy_ibm_to_float(std::uint32_t ibm);

// Turns `count` IBM floats at `buf` (any alignment), as a file stores them,
// into floats in place: big-endian values when `big_endian`, otherwise
// little-endian ones.  `isa` is the highest vector level the loop may use;
// the results are the same on every level and equal segy_ibm_to_float's.
void segy_ibm_to_float_in_place(void *buf, std::size_t count, bool big_endian, vector_isa isa);

// The nearest IBM float of `v` (ties to even), as its 32 bits.  The IBM
// fraction starts at a hexadecimal digit, so it holds 21 to 24 of a
// float's significant bits: a float of more is rounded.  An infinity
// becomes the largest IBM value of its sign, NaN 0 (IBM floats hold
// neither); every finite float lies within IBM's range.
std::uint32_t segy_float_to_ibm(float v);

#endif
