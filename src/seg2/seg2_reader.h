// SEG-2 reader: the file and trace descriptor blocks, the descriptor
// strings and their keywords, and the trace samples in the five data formats.
#ifndef IDL_SEISIO_SEG2_READER_H
#define IDL_SEISIO_SEG2_READER_H

#include <cstdint>

// What the reader keeps of one trace for the length of a call.  Every field
// starts at zero; a keyword that a trace's strings lack leaves its field 0.
struct trace_info {
    std::uint32_t nsamples;   // from the trace descriptor block
    float delay;              // "DELAY"
    float descaling_factor;   // "DESCALING_FACTOR"
    float sample_interval;    // "SAMPLE_INTERVAL"
    std::int32_t stack;       // "STACK"
};

// Reads the SEG-2 file `filename`.  On success stores the number of traces,
// the first trace's sample count and its sample interval into `ntraces`,
// `nsamples` and `dt` (all three untouched after a fatal problem).
//
// When *read_flag is 1 the samples are read too: trace after trace into
// `data`, each trace from the sum of the sample counts before it, as 32-bit
// floats, descaled by DESCALING_FACTOR / STACK.  `data_size` is the number of
// floats `data` holds; a trace that would reach past it is not stored and
// fails the call.
//
// Problems are written to standard error; *error becomes 1 at the first fatal
// one and is 0 otherwise.
void read_seg2_file(const char *filename, std::int32_t *ntraces, std::int32_t *nsamples,
                    float *dt, float *data, const std::int64_t *data_size,
                    const std::int32_t *read_flag, std::int32_t *error);

// Unpacks SEG-2's 20-bit floating-point samples (data format code 3).
// packed: count * 5 / 4 16-bit words in host order; out: room for count
// values; count: a multiple of 4 (groups of four samples in five words: the
// exponent word, four bits a sample from the lowest, then four 16-bit
// two's-complement mantissas).  Each value is mantissa * 2^exponent.
// Returns 0.
int decode_seg2_20bit(const std::uint16_t *packed, std::int32_t *out, std::int32_t count);

#endif
