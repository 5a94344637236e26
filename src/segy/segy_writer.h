// SEG-Y as the seisio program writes it: revision 2.0, big-endian, every
// trace of one length.  The 3200-byte textual header (EBCDIC or ASCII),
// the 400-byte binary header and the samples of a trace made into bytes;
// the caller writes them, each trace after its 240-byte header.
#ifndef IDL_SEISIO_SEGY_WRITER_H
#define IDL_SEISIO_SEGY_WRITER_H

#include "segy_binary_header.h"

#include "common/cpu_features.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int segy_text_lines = 40;
constexpr int segy_text_line_length = 80;

// The textual header of `lines` (at most 40; Latin-1 text): line k (from
// 1) is "C 1 " to "C40 " and the text of lines[k - 1], cut at 76
// characters, blanks after it.  EBCDIC (code page 037) or, when `ascii`,
// ASCII: there a character beyond ASCII is written '?'.  Control
// characters are written as blanks.
void segy_write_text_header(const std::vector<std::string> &lines, bool ascii, std::uint8_t *out);

// The two sample formats seisio writes.
enum class segy_sample_format { ibm = 1, ieee = 5 };

// What the binary header says of the file, the rest left 0.
struct segy_binary_values {
    std::int32_t traces_per_ensemble = 0;
    double interval = 0;      // microseconds, exactly
    std::uint32_t samples = 0;
    segy_sample_format format = segy_sample_format::ieee;
    std::int16_t measurement_system = 0;  // 1 metres, 2 feet, 0 not given
    std::uint64_t traces = 0;
};

// The whole microseconds nearest `interval` (halves to even, as 62.5
// becomes 62), for the 16-bit fields; 0 where they cannot hold it.
std::uint16_t segy_whole_interval(double interval);

// The 400 bytes of the binary header of revision 2.0, big-endian: the
// interval and sample count in the 16-bit fields where they fit (the
// interval rounded to whole microseconds) and, where the 16-bit fields
// cannot hold them, also in the extended fields (the interval exactly,
// as a double); the byte-order constant, fixed-length traces, no extended
// textual headers, the traces in the file and the first trace's offset.
void segy_write_binary_header(const segy_binary_values &v, std::uint8_t *out);

// `count` samples big-endian in `format` at `out` (4 bytes each); the
// number of them (NaN or infinite) that an IBM float cannot hold.
// `isa` is the highest vector level the byte swap may use.
std::size_t segy_write_samples(const float *samples, std::size_t count, segy_sample_format format,
                               std::uint8_t *out, vector_isa isa);

#endif
