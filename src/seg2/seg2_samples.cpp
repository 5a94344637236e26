// The data block of a SEG-2 trace: five sample formats, each turned into
// 32-bit floats in one pass and descaled by DESCALING_FACTOR / STACK.
#include "seg2_internal.h"

#include "common/byte_order.h"
#include "common/diag.h"
#include "common/float_conv.h"
#include "common/heap_array.h"

#include <cmath>
#include <cstddef>
#include <limits>

int decode_seg2_20bit(const std::uint16_t *packed, std::int32_t *out, std::int32_t count)
{
    for (std::int32_t g = 0; g < count / 4; ++g) {
        const std::uint16_t *w = packed + 5 * static_cast<std::ptrdiff_t>(g);
        std::int32_t *o = out + 4 * static_cast<std::ptrdiff_t>(g);
        const unsigned e = w[0];
        o[0] = static_cast<std::int16_t>(w[1]) * (std::int32_t(1) << (e & 15));
        o[1] = static_cast<std::int16_t>(w[2]) * (std::int32_t(1) << ((e >> 4) & 15));
        o[2] = static_cast<std::int16_t>(w[3]) * (std::int32_t(1) << ((e >> 8) & 15));
        o[3] = static_cast<std::int16_t>(w[4]) * (std::int32_t(1) << ((e >> 12) & 15));
    }
    return 0;
}

namespace {

// A sample as the trace's slot first holds it: the stored value rounded to
// the nearest float.
inline float as_float(std::int16_t v) { return static_cast<float>(v); }
inline float as_float(std::int32_t v) { return static_cast<float>(v); }
inline float as_float(double v) { return to_float(v); }
inline float as_float(float v) { return v; }

// The largest magnitude a slot can hold before descaling, by stored type:
// the integer formats' extremes, and the largest finite float for the float
// formats (an infinity or NaN stays one under any scale).
constexpr double max_magnitude(std::int16_t) { return 32768.0; }
constexpr double max_magnitude(std::int32_t) { return 2147483648.0; }
constexpr double max_magnitude(float) { return std::numeric_limits<float>::max(); }
constexpr double max_magnitude(double) { return std::numeric_limits<float>::max(); }

// Stores n converted samples into out; with a scale, each slot becomes
// slot * scale, the product formed in double precision.  Each loop is one
// pass without branches, which the compiler vectorises.
template <class T>
void store(const T *in, float *out, std::uint64_t n, bool descale, double scale)
{
    if (!descale) {
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = as_float(in[j]);
    } else if (max_magnitude(T()) * std::fabs(scale) <= std::numeric_limits<float>::max()) {
        // No product can pass float's range (rounding is monotonic), so
        // plain rounding gives what to_float gives.
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = static_cast<float>(static_cast<double>(as_float(in[j])) * scale);
    } else {
        for (std::uint64_t j = 0; j < n; ++j)
            out[j] = to_float(static_cast<double>(as_float(in[j])) * scale);
    }
}

// Samples unpacked at a time: few enough that the unpacked integers are
// still in the first-level cache when they are converted and stored.
constexpr std::int32_t unpack_piece = 1024;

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

template <class T>
bool read_typed(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                const char *name, float *out, bool descale, double scale, next_block *next)
{
    if (!block_exists(file, sink, trace, pos, ns * sizeof(T)))
        return false;
    heap_array<T> tmp;
    if (!tmp.allocate(ns)) {
        seisio_msg(sink, "Unable to allocate memory for array %s, trace %3d.\n", name, trace);
        return false;
    }
    if (!read_block(file, sink, trace, pos, tmp.get(), ns * sizeof(T), next))
        return false;
    le_to_host(tmp.get(), static_cast<std::size_t>(ns), sizeof(T));
    store(tmp.get(), out, ns, descale, scale);
    return true;
}

bool read_20bit(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                float *out, bool descale, double scale, next_block *next)
{
    if (ns % 4 != 0) {
        seisio_msg(sink, "ERROR: The format of the trace %3d is 20-bit floating point.\n", trace);
        seisio_msg(sink, "       The number of samples is not exactly divisible by 4.\n");
        return false;
    }
    const std::uint64_t words = ns / 4 * 5;
    if (!block_exists(file, sink, trace, pos, words * 2))
        return false;
    heap_array<std::uint16_t> cdata;
    if (!cdata.allocate(words)) {
        seisio_msg(sink, "Unable to allocate memory for array cdata, trace %3d.\n", trace);
        return false;
    }
    if (!read_block(file, sink, trace, pos, cdata.get(), words * 2, next))
        return false;
    le_to_host(cdata.get(), static_cast<std::size_t>(words), 2);
    // Unpacked a piece at a time into ldata, and each piece converted and
    // descaled from there: the trace is never held unpacked in full.
    std::int32_t ldata[unpack_piece];
    for (std::uint64_t done = 0; done < ns; done += unpack_piece) {
        const std::uint64_t n = ns - done < unpack_piece ? ns - done : unpack_piece;
        decode_seg2_20bit(cdata.get() + done / 4 * 5, ldata, static_cast<std::int32_t>(n));
        store(ldata, out + done, n, descale, scale);
    }
    return true;
}

// Float samples go straight into the caller's array, with no temporary, and
// are descaled where they stand.  Only whole samples are read, so a block cut
// short leaves no half-written slot.
bool read_float32(seis_file &file, const diag_sink *sink, int trace, std::int64_t pos, std::uint64_t ns,
                  float *out, bool descale, double scale, next_block *next)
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
    le_to_host(out, static_cast<std::size_t>(got), 4);
    if (got < ns) {
        seisio_msg(sink, "Unable to read trace %3d\n", trace);
        return false;
    }
    if (descale)
        store(out, out, ns, true, scale);
    return true;
}

} // namespace

bool read_seg2_samples(seis_file &file, const diag_sink *sink, int trace, const trace_info &info,
                       int code, std::int64_t data_pos, float *out, next_block *next)
{
    const std::uint64_t ns = info.nsamples;
    const bool descale = info.descaling_factor != 0.0f && info.stack != 0;
    const double scale =
        descale ? static_cast<double>(info.descaling_factor) / static_cast<double>(info.stack) : 1.0;
    if (ns == 0 && code >= 1 && code <= 5)
        return true;
    switch (code) {
    case 1: return read_typed<std::int16_t>(file, sink, trace, data_pos, ns, "sdata", out, descale, scale, next);
    case 2: return read_typed<std::int32_t>(file, sink, trace, data_pos, ns, "ldata", out, descale, scale, next);
    case 3: return read_20bit(file, sink, trace, data_pos, ns, out, descale, scale, next);
    case 4: return read_float32(file, sink, trace, data_pos, ns, out, descale, scale, next);
    case 5: return read_typed<double>(file, sink, trace, data_pos, ns, "ddata", out, descale, scale, next);
    default:
        // Nothing is read: the slots keep what the caller's array held, and
        // are descaled in place like any other trace's.
        seisio_msg(sink, "ERROR: The data format for trace %3d is non-standard.\n", trace);
        if (descale)
            store(out, out, ns, true, scale);
        return true;
    }
}
