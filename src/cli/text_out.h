// Pieces of output: numbers in their shortest exact form, CSV fields with
// RFC 4180 quoting, JSON strings through nlohmann-json's escaping, and
// SEG-2 texts (Latin-1 bytes) as UTF-8.
#ifndef SEISIO_CLI_TEXT_OUT_H
#define SEISIO_CLI_TEXT_OUT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

void append_int(std::string &out, std::int64_t v);

// The shortest decimal that reads back as `v` ("nan", "inf", "-inf" for
// the values that have none).
void append_float(std::string &out, float v);

// The float's shortest decimal as a double, so that a JSON writer prints
// 0.00025 for the float 0.00025f.
double float_as_decimal(float v);

// One CSV field: as it is, or in double quotes (quotes doubled) when it
// holds a comma, a quote or a line break.
void append_csv(std::string &out, std::string_view field);

// A JSON string of `utf8` (invalid UTF-8 becomes U+FFFD).
void append_json_string(std::string &out, std::string_view utf8);

// Each byte of `text` as the character of that code (U+0000 to U+00FF).
std::string latin1_to_utf8(std::string_view text);

// Writes all of `text` to `f`; false when it could not.
bool write_out(std::FILE *f, const std::string &text);

} // namespace cli

#endif
