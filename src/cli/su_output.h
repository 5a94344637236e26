// An SU file as seisio convert writes it: traces back to back, each a
// 240-byte header and its samples as 32-bit floats, in one byte order.
// The file is written whole (whole_file.h).
#ifndef SEISIO_CLI_SU_OUTPUT_H
#define SEISIO_CLI_SU_OUTPUT_H

#include "common/cpu_features.h"
#include "su/su_walk.h"
#include "whole_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Stores v into the 2 or 4 bytes at p in `order`.
void su_store16(std::uint8_t *p, std::uint16_t v, su_byte_order order);
void su_store32(std::uint8_t *p, std::uint32_t v, su_byte_order order);

// Reverses the byte order of every word of a 240-byte header in place
// (each by its width: ns and dt as 2 bytes, d1 as 4, ...).
void su_reverse_header(std::uint8_t *header);

class su_output {
public:
    su_output(const std::string &path, su_byte_order order);
    su_output(const su_output &) = delete;
    su_output &operator=(const su_output &) = delete;
    // Destroyed before commit() succeeded, it removes the temporary file.

    // Creates the temporary file, with the permissions a new file gets.
    bool open(std::string *error);

    // One trace: its header in the output's byte order, `count` samples in
    // the host's, then `pad` zero samples.
    bool put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                   std::string *error);

    // Writes what is buffered, makes the file durable and closes it, checks
    // that SU readers tell its byte order from its first headers, and
    // renames it over the output's name.
    bool commit(std::string *error);

    const std::string &temp_path() const { return file_.temp_path(); }

private:
    bool flush(std::string *error);

    whole_file file_;
    su_byte_order order_;
    vector_isa isa_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace cli

#endif
