// The input files of the benchmark: SEG-2 in each of the five data format
// codes, SU in both byte orders, and a SEG-2 file with as many traces as the
// trace pointer sub-block allows.  They are written once, trace by trace, so a file of any
// size needs only one trace in memory.
#ifndef IDL_SEISIO_BENCH_FILES_H
#define IDL_SEISIO_BENCH_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

enum class format { seg2, su };

struct bench_file {
    std::string name;          // e.g. "seg2_code3"
    std::string path;
    format fmt = format::seg2;
    int code = 4;              // SEG-2 data format code
    bool descaled = true;      // SEG-2 traces carry DESCALING_FACTOR and STACK
    bool big_endian = false;   // SU: every header field and sample byte-swapped
    std::string partner;       // a file whose trace read is timed beside this one's
    std::int32_t ntraces = 0;
    std::int32_t nsamples = 0; // every trace has the same count
    std::uint64_t bytes = 0;   // the file's size
    // Targets on a warm page cache; 0 where none is set.
    double min_read_ratio = 0;   // trace read / plain read, file bytes per second
    double min_ideal_ratio = 0;  // trace read / ideal converter (SEG-2)
    double min_partner_ratio = 0; // trace read / the partner's trace read
    double max_header_ratio = 0; // header query time / trace read time
    double max_scan_ratio = 0;   // header query time / plain read time
};

// Each SEG-2 trace carries these, so the reader descales every sample.
constexpr float descaling_factor = 0.0125f;
constexpr int stack = 4;

// The set of files for a size of about `size_mb` MiB each, named inside
// `dir` (not written yet).
std::vector<bench_file> plan_files(const std::string &dir, std::uint64_t size_mb);

// Writes the file and sets f.bytes; false with a line on standard error
// when it cannot.
bool write_file(bench_file &f);

// The size the file has once written (0 if it cannot be written).
std::uint64_t planned_size(const bench_file &f);

// The data block of trace 0 of a benchmark file in data format `code` with
// `nsamples` samples, as stored.
std::vector<std::uint8_t> sample_block(int code, std::int32_t nsamples);

// The value the trace read stores for sample j of trace i, descaled.
float expected_sample(const bench_file &f, std::int64_t i, std::int64_t j);

// A small shot record as a field recorder writes it (24 channels of 1500
// float samples, each trace with such a recorder's strings), numbered `shot`.
std::vector<std::uint8_t> shot_record(int shot);

} // namespace bench

#endif
