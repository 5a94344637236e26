// The library's calling order on one file, as a host runs it: the format
// told, the header query, then the trace read, everything they report
// taken into a file_report.
#ifndef SEISIO_CLI_INSPECT_H
#define SEISIO_CLI_INSPECT_H

#include "file_report.h"
#include "tell_format.h"

#include <cstdint>
#include <string>

namespace cli {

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

// Tells the file's format (tell_format) and runs the calling order of the
// IDL functions on it: the header query, then (when asked and the query
// succeeded) the trace read as they make it (trace_reading.h: SEG-2 trace
// by trace, each in its own length), every message taken into the report,
// and the program's own warnings (damage.h).
void inspect(const std::string &path, const inspect_options &options, file_report &out);

// The calling order of inspect() on a report whose format inspect() has
// told without its header query.
void query(file_report &r, const inspect_options &options);

// The header query of an SU or SEG-Y file whose kind inspect() has told,
// each trace header handed to `visitor` as the scan reads it and not kept
// (a SEG-Y file's layout and its traces' sample counts go into the report).
void query_su(file_report &r, const su_visitor &visitor);

} // namespace cli

#endif
