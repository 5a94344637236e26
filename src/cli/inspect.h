// The library's calling order on one file, as a host runs it: the format
// told, the header query, then the trace read, everything they report
// taken into a file_report.
#ifndef SEISIO_CLI_INSPECT_H
#define SEISIO_CLI_INSPECT_H

#include "array_buffer.h"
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
    bool keep_array = false;   // leave the trace read's samples in the array
                               // buffer (its data()) until the caller's done()
};

// Tells the file's format (tell_format) and runs the library's calling
// order on it: the header query, then (when asked and the query succeeded)
// the trace read into an array of nsamples x ntraces floats with those
// counts, every message taken into the report.
void inspect(const std::string &path, const inspect_options &options, array_buffer &array, file_report &out);

// The calling order of inspect() on a report whose format inspect() has
// told without its header query.
void query(file_report &r, const inspect_options &options, array_buffer &array);

// The header query of an SU or SEG-Y file whose kind inspect() has told,
// each trace header handed to `visitor` as the scan reads it and not kept.
void query_su(file_report &r, const su_visitor &visitor);

} // namespace cli

#endif
