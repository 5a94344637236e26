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

    // SU: how many headers the scan counted, and the first and the last of
    // them, 240 bytes each as stored.  Every header before the last holds
    // the first one's sample count and interval (the scan stops at one
    // that differs), so these two say what all of them do, in memory that
    // does not grow with the file.
    std::size_t su_headers_counted = 0;
    std::uint8_t su_first[su_header_size] = {}, su_last[su_header_size] = {};

    // SEG-Y: the same of its trace headers (whose sample counts may
    // differ: the smallest and the largest, and the bytes of all the
    // traces counted), and the textual and binary headers and where the
    // traces lie, once read (when the format is told, and again by the
    // header query).
    std::int64_t segy_samples_lo = 0, segy_samples_hi = 0, segy_trace_bytes = 0;
    bool have_segy_layout = false;
    segy_layout segy;

    // The header query's answer (valid when query.error is 0) and the two
    // calls.  The trace read runs only after a header query that succeeded.
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    call_result query, read;

    // The program's own lines on what it sees in the file where the
    // library's calls pass over it (damage.h): `warnings_first` are said
    // before the library's lines, `warnings` after them.
    std::vector<std::string> warnings_first, warnings;

    bool seismic() const { return is_seg2() || has_trace_headers(); }
    // SU and SEG-Y: 240-byte trace headers, whose words SU names.
    bool has_trace_headers() const { return kind == file_kind::su || kind == file_kind::segy; }
    bool is_seg2() const { return kind == file_kind::seg2 || kind == file_kind::seg2_reversed; }
    std::size_t su_header_count() const { return su_headers_counted; }
    // The sample count of SU header i (from 0) of those counted.
    std::uint32_t su_ns(std::size_t i) const
    {
        return su_load16((i + 1 == su_headers_counted ? su_last : su_first) + su_ns_offset, order);
    }
    std::string_view text(const string_ref &s) const { return {string_bytes.data() + s.offset, s.length}; }
    // Whether both calls that ran succeeded.
    bool read_ok() const { return seismic() && query.error == 0 && (!read.run || read.error == 0); }
};

// The format's name and byte order, as the printers give them.
const char *format_name(const file_report &r);  // "SEG-2", "SU", "SEG-Y" or null
const char *byte_order_name(const file_report &r);

// The file's bytes that its traces account for: SEG-2 descriptor blocks
// and the samples their counts and format codes call for; SU and SEG-Y
// trace headers and samples.
std::int64_t trace_bytes(const file_report &r);

} // namespace cli

#endif
