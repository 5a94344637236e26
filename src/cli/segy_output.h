// A SEG-Y file as seisio convert writes it (segy/segy_writer.h): its
// textual and binary headers, then the traces, each a 240-byte big-endian
// header and its samples, written whole (common/whole_file.h).
#ifndef SEISIO_CLI_SEGY_OUTPUT_H
#define SEISIO_CLI_SEGY_OUTPUT_H

#include "common/cpu_features.h"
#include "segy/segy_writer.h"
#include "common/whole_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

class segy_output {
public:
    explicit segy_output(const std::string &path);

    // Creates the temporary file and writes the two headers.
    bool open(const std::vector<std::string> &text_lines, bool ascii, const segy_binary_values &binary,
              std::string *error);

    // One trace: its header, big-endian, `count` samples in the host's
    // order, then `pad` zero samples.
    bool put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                   std::string *error);

    // The samples so far that the sample format cannot hold (IBM: NaN,
    // infinities).
    std::uint64_t unheld() const { return unheld_; }

    // Writes what is buffered, makes the file durable and renames it over
    // the output's name.
    bool commit(std::string *error);

    const std::string &temp_path() const { return file_.temp_path(); }

private:
    bool flush(std::string *error);

    whole_file file_;
    std::vector<std::uint8_t> buffer_;
    segy_sample_format format_ = segy_sample_format::ieee;
    vector_isa isa_;
    std::uint64_t unheld_ = 0;
};

} // namespace cli

#endif
