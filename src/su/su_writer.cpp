#include "su_writer.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"
#include "common/seis_file.h"
#include "su_header_words.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Bytes buffered before they are written.
constexpr std::size_t buffer_bytes = std::size_t(4) << 20;

// The width of the word that starts at each byte of a header, 0 inside one.
std::array<std::uint8_t, su_header_size> word_widths()
{
    std::array<std::uint8_t, su_header_size> w{};
    for (const su_header_word &word : su_header_words)
        w[static_cast<std::size_t>(word.offset)] = static_cast<std::uint8_t>(su_word_width(word.type));
    for (int k = 0; k < su_unass_count; ++k)
        w[static_cast<std::size_t>(su_unass_offset + 2 * k)] = 2;
    return w;
}

} // namespace

void su_store16(std::uint8_t *p, std::uint16_t v, su_byte_order order)
{
    if (order == su_byte_order::little) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    } else {
        p[0] = static_cast<std::uint8_t>(v >> 8);
        p[1] = static_cast<std::uint8_t>(v);
    }
}

void su_store32(std::uint8_t *p, std::uint32_t v, su_byte_order order)
{
    for (int k = 0; k < 4; ++k)
        p[order == su_byte_order::little ? k : 3 - k] = static_cast<std::uint8_t>(v >> (8 * k));
}

void su_reverse_header(std::uint8_t *header)
{
    static const std::array<std::uint8_t, su_header_size> widths = word_widths();
    for (std::size_t at = 0; at < su_header_size; ++at)
        for (std::size_t lo = at, hi = at + widths[at] - 1; widths[at] > 1 && lo < hi; ++lo, --hi) {
            const std::uint8_t t = header[lo];
            header[lo] = header[hi];
            header[hi] = t;
        }
}

su_writer::su_writer(const std::string &path, su_byte_order order)
    : file_(path), order_(order), isa_(cpu_vector_isa())
{
}

bool su_writer::open(std::string *error)
{
    if (!file_.open(error))
        return false;
    buffer_.reserve(buffer_bytes + 65536);
    return true;
}

bool su_writer::put_trace(const std::uint8_t *header, const float *samples, std::size_t count, std::size_t pad,
                          std::string *error)
{
    buffer_.insert(buffer_.end(), header, header + su_header_size);
    const std::size_t at = buffer_.size();
    buffer_.resize(at + 4 * (count + pad));
    if (count > 0) {
        std::memcpy(buffer_.data() + at, samples, 4 * count);
        if (host_is_little_endian() != (order_ == su_byte_order::little))
            swap32_in_place(buffer_.data() + at, count, isa_);
    }
    std::memset(buffer_.data() + at + 4 * count, 0, 4 * pad);
    return buffer_.size() < buffer_bytes || flush(error);
}

bool su_writer::flush(std::string *error)
{
    if (!file_.write(buffer_.data(), buffer_.size(), error))
        return false;
    buffer_.clear();
    return true;
}

bool su_writer::commit(std::string *error)
{
    if (!flush(error) || !file_.close(error))
        return false;
    // A reader tells the order from the first headers alone; in a file
    // whose first ns reads the same both ways, or whose samples happen to
    // describe it in the other order too, it cannot.
    su_layout layout;
    {
        seis_file check;  // closed before the rename, which Windows needs
        std::uint8_t first[su_header_size];
        errno = 0;
        if (!check.open(file_.temp_path().c_str()) || check.read_at(0, first, sizeof first) != sizeof first) {
            *error = "cannot write " + file_.path() + ": " + (errno ? std::strerror(errno) : "what was written cannot be read back");
            return false;
        }
        layout = su_file_layout(check, first);
    }
    if (!layout.described || layout.order != order_) {
        *error = "cannot write " + file_.path() + ": SU readers would take the file as " +
                 (layout.order == su_byte_order::little ? "little" : "big") +
                 "-endian, so it is not written " +
                 (order_ == su_byte_order::little ? "little" : "big") + "-endian";
        return false;
    }
    return file_.rename(error);
}
