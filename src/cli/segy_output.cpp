#include "segy_output.h"

#include <cstring>

namespace cli {

segy_output::segy_output(const std::string &path) : file_(path), isa_(cpu_vector_isa()) {}

bool segy_output::open(const std::vector<std::string> &text_lines, bool ascii, const segy_binary_values &binary,
                       std::string *error)
{
    if (!file_.open(error))
        return false;
    format_ = binary.format;
    std::uint8_t *at = file_.extend(segy_text_header_size + segy_binary_header_size);
    segy_write_text_header(text_lines, ascii, at);
    segy_write_binary_header(binary, at + segy_text_header_size);
    return file_.written(error);
}

bool segy_output::put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                            std::string *error)
{
    std::uint8_t *at = file_.extend(segy_trace_header_size + 4 * (count + pad));
    std::memcpy(at, header, segy_trace_header_size);
    at += segy_trace_header_size;
    unheld_ += segy_write_samples(samples, count, format_, at, isa_);
    std::memset(at + 4 * count, 0, 4 * pad);
    return file_.written(error);
}

bool segy_output::commit(std::string *error) { return file_.finish(error) && file_.put_in_place(error); }

} // namespace cli
