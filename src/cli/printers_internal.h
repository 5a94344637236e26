// What the printers of the output forms share (printers_text.cpp for info's
// text, printers_csv.cpp, printers_json.cpp, printers_su_listing.cpp for the
// listing made while an SU file's scan runs): the counts and ranges of a
// report, and the columns of SU headers.
#ifndef SEISIO_CLI_PRINTERS_INTERNAL_H
#define SEISIO_CLI_PRINTERS_INTERNAL_H

#include "file_report.h"
#include "su/su_header_words.h"
#include "numbers.h"
#include "out_stream.h"
#include "text_fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cli {

// The number of traces the file declares: SEG-2's count in the file
// descriptor block, or the SU headers the scan counted.
std::int64_t declared_traces(const file_report &r);

// Sample counts of the traces read: the smallest and the largest.
bool sample_range(const file_report &r, std::int64_t *lo, std::int64_t *hi);

// SEG-2 data format codes and how many traces use each, by code.
std::map<int, std::int64_t> format_codes(const file_report &r);

// The longest trace's samples (the header query's count when no trace was
// read) times the interval as its shortest decimal, to 12 digits: 1500
// samples at 0.001 s give 1.5 s, not the float product.
double record_length(const file_report &r);

// Room enough for one SU header's row or entry: 94 values of at most 15
// characters, with their names.
constexpr std::size_t su_row_room = 4096;

// An SU column: a named word, or word k of unass.
struct su_column {
    const su_header_word *word;  // null for unass
    int unass;
    std::string name;
};

// Every SU column in header order, or those `keys` names in their order.
std::vector<su_column> su_columns(const std::vector<std::string> *keys);

// The CSV head of SU columns, and the row of SU header h, trace `trace`
// (from 1).
void put_su_csv_head(const std::vector<su_column> &columns, out_stream &out);
void put_su_csv_row(const std::vector<su_column> &columns, const std::uint8_t *h, std::int32_t trace,
                    su_byte_order order, out_stream &out);

// The JSON entry of SU header h, trace `trace` (from 1), with the comma
// before it for all but the first.
void put_su_json_entry(const std::uint8_t *h, std::int32_t trace, su_byte_order order, out_stream &out);

// SEG-Y: the textual header's 40 lines of 80 characters as text (EBCDIC
// decoded; Latin-1 bytes), each without its trailing blanks, NULs and control characters; the
// binary header's fields by name (an extended interval that is no number
// as null); the revision as "major.minor"; the sample format as "5
// (4-byte IEEE float)".
std::vector<std::string> segy_text_header_lines(const segy_layout &l);
nlohmann::ordered_json segy_binary_json(const segy_layout &l);
std::string segy_revision(const segy_layout &l);
std::string segy_sample_format(const segy_layout &l);

// A JSON array of the library's lines, and a number.
void put_json_lines(out_stream &out, json_strings &strings, const std::vector<std::string> &lines);
void put_number(out_stream &out, std::int64_t v);

} // namespace cli

#endif
