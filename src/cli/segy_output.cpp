#include "segy_output.h"

#include <cstring>

namespace cli {

namespace {

// Bytes buffered before they are written.
constexpr std::size_t buffer_bytes = std::size_t(4) << 20;

} // namespace

segy_output::segy_output(const std::string &path) : file_(path), isa_(cpu_vector_isa()) {}

bool segy_output::open(const std::vector<std::string> &text_lines, bool ascii, const segy_binary_values &binary,
                       std::string *error)
{
    if (!file_.open(error))
        return false;
    buffer_.reserve(buffer_bytes + 65536);
    format_ = binary.format;
    buffer_.resize(segy_text_header_size + segy_binary_header_size);
    segy_write_text_header(text_lines, ascii, buffer_.data());
    segy_write_binary_header(binary, buffer_.data() + segy_text_header_size);
    return true;
}

bool segy_output::put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                            std::string *error)
{
    const std::size_t at = buffer_.size();
    buffer_.resize(at + segy_trace_header_size + 4 * (count + pad));
    std::uint8_t *p = buffer_.data() + at;
    std::memcpy(p, header, segy_trace_header_size);
    p += segy_trace_header_size;
    unheld_ += segy_write_samples(samples, count, format_, p, isa_);
    std::memset(p + 4 * count, 0, 4 * pad);
    return buffer_.size() < buffer_bytes || flush(error);
}

bool segy_output::flush(std::string *error)
{
    if (!file_.write(buffer_.data(), buffer_.size(), error))
        return false;
    buffer_.clear();
    return true;
}

bool segy_output::commit(std::string *error) { return flush(error) && file_.commit(error); }

} // namespace cli
