// What the seisio program knows of one file: filled once by the readers
// (the format told from the bytes, the header query with everything its
// walk reports, the trace read), then printed by the printers.
#ifndef SEISIO_CLI_REPORT_H
#define SEISIO_CLI_REPORT_H

#include "seg2/seg2_walk.h"
#include "su/su_walk.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class file_kind {
    unreadable,     // missing, a folder, or not opened; `error` says why
    not_seismic,    // neither SEG-2 nor SU
    seg2,
    seg2_reversed,  // SEG-2's block id in the reversed byte order
    su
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

    // SU: each header the scan counted, 240 bytes as stored.
    std::vector<std::uint8_t> su_headers;

    // The header query's answer (valid when query.error is 0) and the two
    // calls.  The trace read runs only after a header query that succeeded.
    std::int32_t ntraces = 0, nsamples = 0;
    float dt = 0.0f;
    call_result query, read;

    // The program's own lines on what it sees in the file where the
    // library's calls pass over it (damage.h): `warnings_first` are said
    // before the library's lines, `warnings` after them.
    std::vector<std::string> warnings_first, warnings;

    bool seismic() const { return kind == file_kind::seg2 || kind == file_kind::seg2_reversed || kind == file_kind::su; }
    bool is_seg2() const { return kind == file_kind::seg2 || kind == file_kind::seg2_reversed; }
    std::size_t su_header_count() const { return su_headers.size() / su_header_size; }
    const std::uint8_t *su_header(std::size_t i) const { return su_headers.data() + i * su_header_size; }
    std::string_view text(const string_ref &s) const { return {string_bytes.data() + s.offset, s.length}; }
    // Whether both calls that ran succeeded.
    bool read_ok() const { return seismic() && query.error == 0 && (!read.run || read.error == 0); }
};

// The bytes of trace-read arrays that files read at the same time may hold
// together.  One array larger than the limit is read alone.
class memory_budget {
public:
    explicit memory_budget(std::uint64_t limit) : limit_(limit) {}
    void acquire(std::uint64_t bytes);
    void release(std::uint64_t bytes);

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::uint64_t limit_, in_use_ = 0;
};

// Memory for the trace read's array, kept between files by a caller that
// reads many (the readers never keep memory between calls; this program
// may).  With a budget, each array is counted against it while it is read.
class array_buffer {
public:
    explicit array_buffer(memory_budget *budget = nullptr) : budget_(budget) {}
    array_buffer(const array_buffer &) = delete;
    array_buffer &operator=(const array_buffer &) = delete;
    ~array_buffer();
    // Room for n floats, not cleared, until done(); null when it cannot be had.
    float *get(std::uint64_t n);
    // The floats of the last get(), until done().
    const float *data() const { return data_; }
    // The array is read: a large buffer is given back, a small one kept
    // for the next file.
    void done();

private:
    memory_budget *budget_;
    float *data_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t counted_ = 0;  // bytes acquired from the budget
};

// A format the command line names for a file (--format), whatever its
// bytes; none: told by the file's name and bytes.
enum class named_format { none, seg2, su };

// The --format word of a format ("seg2" or "su"); false for another word.
bool parse_named_format(const std::string &word, named_format *format);

// Whether a file's name ends in .su, .sgy or .segy, in any case: a file
// so named that is not SEG-2 is read as SU whatever its first header says.
bool su_by_name(const std::string &path);

struct inspect_options {
    named_format format = named_format::none;
    bool header_query = true;  // run the header query once the format is told
    bool keep_headers = true;  // keep the blocks, strings and SU headers
    bool keep_trace_strings = true;  // with keep_headers: each trace's strings, not only the file's
    // With keep_trace_strings: the most bytes the traces' strings may hold
    // (their texts and 16 bytes a string; a block that several pointers
    // hold counts once); past it they are let go (trace_strings_dropped).
    // 0: no limit.
    std::uint64_t string_budget = 0;
    // Once the traces' strings are let go, each trace string (those kept
    // until then first, a shared block's once) is handed here instead, in
    // the walk's order.
    void (*dropped_string)(void *ctx, const char *text, std::size_t length) = nullptr;
    void *dropped_ctx = nullptr;
    bool trace_read = true;    // run the trace read after the header query
    // With trace_read: each trace's samples as the read gives them
    // (trace_reading.h); null: only the outcome is kept.
    const struct trace_visitor *each_trace = nullptr;
};

// Opens the file and tells its format, the one rule of every command and
// folder walk: a format named wins; else SEG-2 by its file descriptor
// block id (either byte order); else SU when the name says so (su_by_name)
// or when the first header describes the file; else not_seismic.  SU files
// get the byte order the SU routines take them in.
void tell_format(const std::string &path, named_format format, file_report &r);

// Tells the file's format (tell_format) and runs the library's calling
// order on it: the header query, then (when asked and the query succeeded)
// the trace read into an array of nsamples x ntraces floats with those
// counts, every message taken into the report.
void inspect(const std::string &path, const inspect_options &options, array_buffer &array, file_report &out);

// The calling order of inspect() on a report whose format inspect() has
// told without its header query.
void query(file_report &r, const inspect_options &options, array_buffer &array);

// The header query of an SU file whose kind inspect() has told, each header
// handed to `visitor` as the scan reads it and not kept.
void query_su(file_report &r, const su_visitor &visitor);

// Whether a file that inspect() found no SEG-2 or SU file to read is
// skipped when a folder holds it (check lists it as skipped, convert leaves
// it out), rather than failing as it does when named.
bool skipped_in_folder(const file_report &r);

// The format's name and byte order, as the printers give them.
const char *format_name(const file_report &r);  // "SEG-2", "SU" or null
const char *byte_order_name(const file_report &r);

// Bytes per sample of a SEG-2 data format code, times 4 (code 3 packs
// four samples in 10 bytes); 0 for a non-standard code.
int seg2_quarter_bytes(int code);

// The file's bytes that its traces account for: SEG-2 descriptor blocks
// and the samples their counts and format codes call for; SU headers and
// samples.
std::int64_t trace_bytes(const file_report &r);

} // namespace cli

#endif
