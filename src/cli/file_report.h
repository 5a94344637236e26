// What the seisio program knows of one file: filled once by the readers
// (inspect.h: the format told from the bytes, the header query with
// everything its walk reports, the trace read), then printed by the
// printers.
#ifndef SEISIO_CLI_FILE_REPORT_H
#define SEISIO_CLI_FILE_REPORT_H

#include "seg2/seg2_walk.h"
#include "segy/segy_reader.h"
#include "su/su_walk.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class file_kind {
    unreadable,     // missing, a folder, or not opened; `error` says why
    not_seismic,    // neither SEG-2 nor SU nor SEG-Y
    seg2,
    seg2_reversed,  // SEG-2's block id in the reversed byte order
    su,
    segy
};

// The text of "not a SEG-2 or SU file", as every command says it.
extern const char not_seismic_text[];

// One library call: its result and the lines it wrote, without their
// newlines.
struct call_result {
    bool run = false;
    std::int32_t error = 0;
    std::vector<std::string> lines;
};

// A SEG-2 string as the walk reported it: `length` bytes from `offset` of
// the report's string bytes.
struct string_ref {
    std::size_t offset;
    std::size_t length;
};

struct seg2_trace {
    seg2_trace_block block;
    std::size_t first_string;  // its strings: seg2_strings[first_string, end_string)
    std::size_t end_string;
    // The trace (from 1) whose strings these are: this one, or the first
    // trace whose pointer holds the same block offset, whose strings it
    // shares (the same range).
    int strings_of;
};

struct file_report {
    std::string path;  // as given
    file_kind kind = file_kind::unreadable;
    std::string error; // why the file is unreadable
    std::int64_t size = 0;
    su_byte_order order = su_byte_order::little;

    // SEG-2: the file block (once accepted), the file descriptor strings
    // and the traces whose blocks were read, in file order.
    bool have_file_block = false;
    seg2_file_block file_block{};
    std::string string_bytes;          // every string's text, back to back
    std::vector<string_ref> seg2_strings;
    std::size_t file_strings_end = 0;  // seg2_strings[0, file_strings_end): file strings
    std::vector<seg2_trace> traces;
    // The traces' strings passed inspect_options::string_budget and were
    // let go: every trace's range is empty (the file strings are kept).
    bool trace_strings_dropped = false;

    // SU and SEG-Y: each trace header the scan counted, 240 bytes as stored.
    std::vector<std::uint8_t> su_headers;
    // SEG-Y: the textual and binary headers and where the traces lie, once
    // read (when the format is told, and again by the header query).
    bool have_segy_layout = false;
    segy_layout segy;

    // The header query's answer (valid when query.error is 0) and the two
    // calls.  The trace read runs only after a header query that succeeded.
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    call_result query, read;

    bool seismic() const { return is_seg2() || has_trace_headers(); }
    bool is_seg2() const { return kind == file_kind::seg2 || kind == file_kind::seg2_reversed; }
    // SU and SEG-Y: the 240-byte trace headers SU names the words of.
    bool has_trace_headers() const { return kind == file_kind::su || kind == file_kind::segy; }
    std::size_t su_header_count() const { return su_headers.size() / su_header_size; }
    const std::uint8_t *su_header(std::size_t i) const { return su_headers.data() + i * su_header_size; }
    // The sample count of SU or SEG-Y trace i, by its header (and for
    // SEG-Y by the binary header).
    std::int64_t header_samples(std::size_t i) const
    {
        return kind == file_kind::segy ? segy_trace_samples(segy, su_header(i))
                                       : su_load16(su_header(i) + su_ns_offset, order);
    }
    std::string_view text(const string_ref &s) const { return {string_bytes.data() + s.offset, s.length}; }
    // Whether both calls that ran succeeded.
    bool read_ok() const { return seismic() && query.error == 0 && (!read.run || read.error == 0); }
};

// The format's name and byte order, as the printers give them.
const char *format_name(const file_report &r);  // "SEG-2", "SU", "SEG-Y" or null
const char *byte_order_name(const file_report &r);

// Bytes per sample of a SEG-2 data format code, times 4 (code 3 packs
// four samples in 10 bytes); 0 for a non-standard code.
int seg2_quarter_bytes(int code);

// The file's bytes that its traces account for: SEG-2 descriptor blocks
// and the samples their counts and format codes call for; SU and SEG-Y
// trace headers and samples.
std::int64_t trace_bytes(const file_report &r);

} // namespace cli

#endif
