// Which traces of a SEG-2 file share bytes: pointers that repeat an offset,
// and trace descriptor blocks whose spaces of strings overlap those of blocks
// read before them.  Files as recorders write them share none, in whatever
// order their pointers run.
#ifndef IDL_SEISIO_SEG2_SPACES_H
#define IDL_SEISIO_SEG2_SPACES_H

#include "common/heap_array.h"

#include <cstdint>

struct trace_spaces {
    std::uint32_t n = 0;
    heap_array<std::uint32_t> first;   // the first trace whose pointer holds the same offset
    heap_array<std::uint32_t> rank;    // the offset's place among the distinct offsets, from 0
    // By rank, over the traces noted so far: the furthest end of a space
    // (prefix maxima, from the lowest offset up) and the lowest offset
    // (prefix minima, from the highest offset down).
    heap_array<std::int64_t> reach, lowest;
};

// Sorts the n trace pointers' offsets; false when memory cannot be had.
bool make_trace_spaces(trace_spaces &s, const std::int64_t *offset_tbd, std::uint32_t n);

// Whether trace i, whose block is at `offset` with its strings in
// [offset + 32, end), may share bytes with the spaces of the traces noted
// (at other offsets).
bool space_shared(const trace_spaces &s, std::uint32_t i, std::int64_t offset, std::int64_t end);

// Notes that trace i's run of strings, in [offset + 32, end), was read.
void note_space(trace_spaces &s, std::uint32_t i, std::int64_t offset, std::int64_t end);

#endif
