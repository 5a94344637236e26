// The data block of a SEG-2 trace: read in one read, then turned into
// descaled 32-bit floats by the conversions of seg2_convert.cpp.
#include "seg2_internal.h"

#include "common/byte_order.h"
#include "common/cpu_features.h"
#include "common/diag.h"
#include "common/heap_array.h"
#include "seg2_convert.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// Reads `bytes` of the data block at pos into buf, and the next descriptor
// block with them when it follows directly; false, with the message, when
// the file does not hold the data block whole.
bool read_block(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, void *buf,
                std::uint64_t bytes, next_block *next)
{
    std::uint64_t got;
    if (next && next->pos == pos + static_cast<std::int64_t>(bytes)) {
        const read_piece pieces[2] = {{buf, bytes}, {next->buf, next->cap}};
        got = file.read_pieces_at(pos, pieces, 2);
        next->got = got > bytes ? got - bytes : 0;
    } else {
        got = file.read_at(pos, buf, bytes);
    }
    if (got >= bytes)
        return true;
    seisio_msg(sink, "Unable to read trace %3d\n", trace);
    return false;
}

// A block the file cannot hold is reported before any memory is set aside
// for it, so a sample count that the file does not back costs nothing.
bool block_exists(const seis_file &file, const diag_sink *sink, int trace, std::int64_t pos,
                  std::uint64_t bytes)
{
    if (file.available(pos) >= bytes)
        return true;
    seisio_msg(sink, "Unable to read trace %3d\n", trace);
    return false;
}

// The temporary a data block is read into, starting on a 64-byte line: the
// conversion loops then load whole lines (with 512-bit vectors, a load that
// straddles two lines costs two), as they do from the ideal converter's
// buffer in the benchmark.
template <class T> class line_aligned_array {
public:
    bool allocate(std::uint64_t n)
    {
        constexpr std::uint64_t line = 64;
        if (n > (std::numeric_limits<std::uint64_t>::max() - line) / sizeof(T) ||
            !raw_.allocate(n * sizeof(T) + line))
            return false;
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(raw_.get());
        ptr_ = reinterpret_cast<T *>(raw_.get() + ((line - at % line) % line));
        return true;
    }
    T *get() const { return ptr_; }

private:
    heap_array<unsigned char> raw_;
    T *ptr_ = nullptr;
};

template <class T>
bool read_typed(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                const char *name, int code, float *out, const sample_scale &s, vector_isa isa,
                next_block *next)
{
    if (!block_exists(file, sink, trace, pos, ns * sizeof(T)))
        return false;
    line_aligned_array<T> tmp;
    if (!tmp.allocate(ns)) {
        seisio_msg(sink, "Unable to allocate memory for array %s, trace %3d.\n", name, trace);
        return false;
    }
    if (!read_block(file, sink, trace, pos, tmp.get(), ns * sizeof(T), next))
        return false;
    convert_seg2_samples(code, tmp.get(), out, ns, s, isa);
    return true;
}

bool read_20bit(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                float *out, const sample_scale &s, vector_isa isa, next_block *next)
{
    if (ns % 4 != 0) {
        seisio_msg(sink, "ERROR: The format of the trace %3d is 20-bit floating point.\n", trace);
        seisio_msg(sink, "       The number of samples is not exactly divisible by 4.\n");
        return false;
    }
    const std::uint64_t words = ns / 4 * 5;
    if (!block_exists(file, sink, trace, pos, words * 2))
        return false;
    line_aligned_array<std::uint16_t> cdata;
    if (!cdata.allocate(words)) {
        seisio_msg(sink, "Unable to allocate memory for array cdata, trace %3d.\n", trace);
        return false;
    }
    if (!read_block(file, sink, trace, pos, cdata.get(), words * 2, next))
        return false;
    // Unpacked straight into descaled floats: the trace is never held
    // unpacked in full.
    convert_seg2_20bit(cdata.get(), out, ns, s, isa);
    return true;
}

// Float samples go straight into the caller's array, with no temporary, and
// are descaled where they stand.  Only whole samples are read, so a block cut
// short leaves no half-written slot.
bool read_float32(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                  float *out, const sample_scale &s, vector_isa isa, next_block *next)
{
    const std::uint64_t have = file.available(pos) / 4;
    std::uint64_t got;
    if (have >= ns) {
        got = read_block(file, sink, trace, pos, out, ns * 4, next) ? ns : 0;
        if (got < ns)
            return false;
    } else {
        got = have ? file.read_at(pos, out, have * 4) / 4 : 0;
    }
    if (got < ns) {
        le_to_host(out, static_cast<std::size_t>(got), 4);
        seisio_msg(sink, "Unable to read trace %3d\n", trace);
        return false;
    }
    convert_seg2_samples(4, out, out, ns, s, isa);
    return true;
}

} // namespace

bool read_seg2_samples(seis_file &file, const diag_sink *sink, int trace, const trace_info &info,
                       int code, std::int64_t data_pos, float *out, call_vector_level *vectors,
                       next_block *next)
{
    const std::uint64_t ns = info.nsamples;
    const sample_scale s = seg2_sample_scale(info.descaling_factor, info.stack);
    if (ns == 0 && code >= 1 && code <= 5)
        return true;
    const vector_isa isa = vectors->for_samples(ns, code == 3 ? 4 : 1);
    switch (code) {
    case 1: return read_typed<std::int16_t>(file, sink, trace, data_pos, ns, "sdata", code, out, s, isa, next);
    case 2: return read_typed<std::int32_t>(file, sink, trace, data_pos, ns, "ldata", code, out, s, isa, next);
    case 3: return read_20bit(file, sink, trace, data_pos, ns, out, s, isa, next);
    case 4: return read_float32(file, sink, trace, data_pos, ns, out, s, isa, next);
    case 5: return read_typed<double>(file, sink, trace, data_pos, ns, "ddata", code, out, s, isa, next);
    default:
        // Nothing is read: the slots keep what the caller's array held, and
        // are descaled in place like any other trace's.
        seisio_msg(sink, "ERROR: The data format for trace %3d is non-standard.\n", trace);
        descale_in_place(out, ns, s, isa);
        return true;
    }
}
