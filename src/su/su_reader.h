// SU (Seismic Unix) reader: traces back to back, each a 240-byte trace header
// laid out as in SEG-Y followed by its samples as 32-bit floats.  Files come
// in either byte order: both routines tell it from the first headers by the
// same rule (su_walk.h) and read the file in it.
#ifndef IDL_SEISIO_SU_READER_H
#define IDL_SEISIO_SU_READER_H

#include <cstdint>

// Counts the traces of `filename`, checking that every trace has the first
// one's sample count (header bytes 115-116) and sample interval in
// microseconds (bytes 117-118).  `ntraces` counts as the scan goes, so after
// a failed scan it names the trace at which it stopped.  On success stores
// the sample count and the interval in seconds; a file without one whole
// trace header gives 0 traces, 0 samples and an interval of 0.
void read_segy_header_su(const char *filename, std::int32_t *ntraces, std::int32_t *nsamples,
                         float *dt, std::int32_t *error);

// Reads `ntraces` traces of `nsamples` samples each into `data` (trace i from
// index i * nsamples), which holds at least ntraces * nsamples floats.  The
// counts are the caller's; the headers are not looked at.
void read_su_traces(const char *filename, const std::int32_t *ntraces,
                    const std::int32_t *nsamples, float *data, std::int32_t *error);

#endif
