// The printers: each turns a filled report into the text of one command's
// output, whole, so that nothing is printed before everything is known.
#ifndef SEISIO_CLI_PRINTERS_H
#define SEISIO_CLI_PRINTERS_H

#include "file_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cli {

// seisio headers of a SEG-2 file: one row per trace, CSV or the JSON
// document, written to `f` as they are made (the report is whole before they
// start); false when writing failed.  A trace that shares another's
// strings (strings_of) is printed from them.  When the report let the
// traces' strings go (trace_strings_dropped), the rows and entries are
// printed from a walk of the file, one trace's strings held at a time (the
// CSV's columns, without keys, are `found`: those the header query found
// as it let the strings go).
bool headers_csv(const file_report &r, const std::vector<std::string> *keys, std::FILE *f,
                 const struct seg2_keywords *found = nullptr);

// The keywords of a SEG-2 file's trace strings in the order first seen,
// taken (take()) from the strings that query() lets go
// (inspect_options::dropped_string), so that a CSV printed from walks of
// the file needs no walk of its own to find its columns.
struct seg2_keywords {
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::uint32_t> index;
    std::deque<std::string> owned;  // the names' texts
    // The column of a keyword, a new one (its text copied) when it is the
    // first of its kind.
    std::uint32_t column(std::string_view keyword);
    static void take(void *ctx, const char *text, std::size_t length);
};
bool headers_json(const file_report &r, std::FILE *f);

// seisio headers of an SU file whose kind inspect() has told without its
// header query: the query runs here, and each header is printed as the scan
// reads it (CSV, or JSON entries with the trace count after them), so that
// writing a long listing overlaps the scan.  The report gets the query's
// answer and lines.  False when writing failed.
bool su_headers(file_report &r, bool json, const std::vector<std::string> *keys, std::FILE *f);

// The CSV of only some columns: `keys` names SEG-2 keywords or SU header
// words (unass1 to unass14 for unass), in the order they are printed.  The
// first key that names no SU header word, or null.
const char *unknown_su_word(const std::vector<std::string> &keys);

// seisio info: the text block of one file, and its JSON object.
std::string info_text(const file_report &r);
nlohmann::ordered_json info_json(const file_report &r);

// A SEG-2 string split into its keyword (up to the first space or tab) and
// its value (after the keyword and the spaces and tabs that follow it).
void split_keyword(std::string_view text, std::string_view *keyword, std::string_view *value);

// Text of a library line or a SEG-2 string for a JSON document: its bytes
// as Latin-1 characters.
nlohmann::ordered_json json_text(std::string_view text);

// Every line the calls wrote, the header query's first.
nlohmann::ordered_json json_problems(const file_report &r);

} // namespace cli

#endif
