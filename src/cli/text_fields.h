// Texts as fields of the output forms: CSV fields with RFC 4180 quoting,
// JSON strings through nlohmann-json's escaping, and SEG-2 texts (Latin-1
// bytes) as UTF-8.
#ifndef SEISIO_CLI_TEXT_FIELDS_H
#define SEISIO_CLI_TEXT_FIELDS_H

#include "out_stream.h"

#include <string>
#include <string_view>

namespace cli {

// JSON strings through nlohmann-json's escaping, straight into a stream
// (invalid UTF-8 becomes U+FFFD).
class json_strings {
public:
    explicit json_strings(out_stream &out);
    ~json_strings();
    void put(std::string_view utf8);
    // A text whose bytes are Latin-1 characters.
    void put_latin1(std::string_view text);

private:
    struct impl;
    out_stream &out_;
    impl *impl_;
};

// One CSV field: as it is, or in double quotes (quotes doubled) when it
// holds a comma, a quote or a line break.
void append_csv(std::string &out, std::string_view field);

// A JSON string of `utf8` (invalid UTF-8 becomes U+FFFD).
void append_json_string(std::string &out, std::string_view utf8);

// A JSON string of a text whose bytes are Latin-1 characters, the same
// bytes as json_strings::put_latin1 writes.
void append_json_latin1(std::string &out, std::string_view text);

// Each byte of `text` as the character of that code (U+0000 to U+00FF).
std::string latin1_to_utf8(std::string_view text);
void append_latin1_as_utf8(std::string &out, std::string_view text);

} // namespace cli

#endif
