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

// Output on its way to a file through buffers of its own, written out as
// they fill: a long listing never sits whole in memory.  A full buffer is
// written by a thread of the stream's own while the next one fills, so that
// the system's copy of a large listing into the file overlaps its making.
class out_stream {
public:
    explicit out_stream(std::FILE *f);
    out_stream(const out_stream &) = delete;
    out_stream &operator=(const out_stream &) = delete;
    ~out_stream();

    // Room for n bytes (n at most the buffer's size, 1 MiB): write them
    // from the pointer on, then commit() where they end.
    char *room(std::size_t n);
    void commit(char *end) { used_ = static_cast<std::size_t>(end - buf_); }
    void put(std::string_view s);
    void put(char c) { *room(1) = c; ++used_; }
    // Writes out what is left; false when any write failed.
    bool finish();

private:
    struct writer;
    void flush();
    std::FILE *f_;
    char *buf_;              // the buffer being filled
    std::size_t used_ = 0;
    writer *writer_ = nullptr;  // started at the first full buffer
    bool ok_ = true;
};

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

// Writes the shortest decimal of v at p and returns where it ends (room
// for 24 bytes); see append_float for the values without one.
char *put_int(char *p, std::int64_t v);
char *put_float(char *p, float v);

void append_int(std::string &out, std::int64_t v);

// The shortest decimal that reads back as `v` ("nan", "inf", "-inf" for
// the values that have none).
void append_float(std::string &out, float v);

// The shortest decimal that reads back as `v`, written as people write
// numbers: digits and a point, never an exponent (0.0005, 1500,
// 0.000000125); "nan", "inf", "-inf" for the values that have none.
std::string plain_decimal(float v);
std::string plain_decimal(double v);

// The float's shortest decimal as a double, so that a JSON writer prints
// 0.00025 for the float 0.00025f.
double float_as_decimal(float v);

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

// Writes all of `text` to `f`; false when it could not.
bool write_out(std::FILE *f, const std::string &text);

} // namespace cli

#endif
