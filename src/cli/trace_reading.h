// The trace read of every command, as the IDL functions make it: SEG-2
// trace by trace, each in its own length (seisio_read_seg2 reads a record
// whose traces differ in length so, and pads the shorter ones), SU as
// seisio_read_su reads it, with the counts of the header query.  Memory
// holds one trace (SU: a window of whole traces), whatever the file
// declares; each trace's samples go to the caller as they are read.
#ifndef SEISIO_CLI_TRACE_READING_H
#define SEISIO_CLI_TRACE_READING_H

#include "file_report.h"

#include <cstdint>

namespace cli {

// What a trace read hands over, trace after trace in file order: the
// trace's index (from 0), its samples as the library stores them (a SEG-Y
// trace: its own count), and for SU and SEG-Y its header as stored (in the
// file's byte order, r.order); null for SEG-2.
struct trace_visitor {
    void *ctx;
    void (*trace)(void *ctx, std::int64_t index, const std::uint8_t *su_header, const float *samples,
                  std::uint32_t count);
};

// The trace read of a file whose header query succeeded: r.read gets its
// result and the library's lines, `each` (may be null) the samples.  A
// SEG-2 trace that gives more samples than its file's bytes can hold (2 a
// sample at the least) fails the read before any is read, as it fails
// seisio_read_seg2.
void read_traces(file_report &r, const trace_visitor *each);

} // namespace cli

#endif
