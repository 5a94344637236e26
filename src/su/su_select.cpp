#include "su_select.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"
#include "common/seis_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The most bytes of traces (headers and samples) asked for in one read.
constexpr std::int64_t read_bytes = std::int64_t(1) << 20;
// Traces whose samples take at most this many bytes have their headers
// read in runs, samples and all (su_read_headers).
constexpr std::int64_t gather_samples_bytes = 4096;

// The first header's 240 bytes and the file's byte order from them.
bool open_judged(seis_file &file, const char *path, su_byte_order *order, const diag_sink *sink)
{
    if (!file.open(path)) {
        seisio_msg(sink, "Cannot open the file %s.\n", path);
        return false;
    }
    std::uint8_t first[su_header_size];
    const bool whole = file.read_at(0, first, su_header_size) == su_header_size;
    *order = su_file_layout(file, whole ? first : nullptr).order;
    return true;
}

const char *reason() { return errno ? std::strerror(errno) : "the file ended"; }

} // namespace

bool su_read_headers(const char *path, std::int32_t nsamples, const su_selection &sel,
                     void (*header)(void *ctx, std::int64_t k, const std::uint8_t *bytes), void *ctx,
                     su_byte_order *order, const diag_sink *sink)
{
    seis_file file;
    if (!open_judged(file, path, order, sink))
        return false;
    const std::int64_t samples = 4 * std::int64_t(nsamples);
    const std::int64_t step = su_header_size + samples;
    // Headers of consecutive traces whose samples are short come in one
    // gathered read of up to run_traces traces, the samples between them
    // into a scratch buffer: a read of a few pages costs less than a call
    // for each header.  Others come one positioned read each.
    const std::int64_t run_traces = samples <= gather_samples_bytes ? 512 : 1;
    std::vector<std::uint8_t> headers(static_cast<std::size_t>(run_traces) * su_header_size);
    std::vector<std::uint8_t> scratch(run_traces > 1 ? static_cast<std::size_t>(samples) : 0);
    std::vector<read_piece> pieces;
    for (std::int64_t k = 0; k < sel.count;) {
        std::int64_t len = 1;
        while (k + len < sel.count && len < run_traces && sel.at(k + len) == sel.at(k + len - 1) + 1)
            ++len;
        pieces.clear();
        for (std::int64_t j = 0; j < len; ++j) {
            pieces.push_back({headers.data() + j * su_header_size, su_header_size});
            if (j + 1 < len && samples > 0)
                pieces.push_back({scratch.data(), std::uint64_t(samples)});
        }
        const std::uint64_t want = std::uint64_t((len - 1) * step + su_header_size);
        errno = 0;
        if (file.read_pieces_at(sel.at(k) * step, pieces.data(), pieces.size()) != want) {
            seisio_msg(sink, "Cannot read the trace headers of %s: %s.\n", path, reason());
            return false;
        }
        for (std::int64_t j = 0; j < len; ++j)
            header(ctx, k + j, headers.data() + j * su_header_size);
        k += len;
    }
    return true;
}

bool su_read_selected(const char *path, std::int32_t nsamples, const su_selection &sel, float *data,
                      const diag_sink *sink)
{
    const std::int64_t ns = nsamples;
    su_byte_order order;
    seis_file file;
    if (!open_judged(file, path, &order, sink)) {
        std::memset(data, 0, static_cast<std::size_t>(sel.count * ns) * sizeof(float));
        return false;
    }
    const bool swap = (order == su_byte_order::little) != host_is_little_endian();
    const vector_isa isa = cpu_vector_isa();
    const std::int64_t rec = su_header_size + 4 * ns;
    const std::int64_t most = read_bytes / rec > 1 ? read_bytes / rec : 1;
    std::uint8_t scratch[su_header_size];
    std::vector<read_piece> pieces;
    std::int64_t k = 0;
    while (k < sel.count) {
        // The run of consecutive indices from k, up to one read's traces.
        std::int64_t len = 1;
        while (k + len < sel.count && len < most && sel.at(k + len) == sel.at(k + len - 1) + 1)
            ++len;
        const std::int64_t from = sel.at(k) * rec;
        if (from + len * rec > file.size()) {
            const std::int64_t cut = sel.at(k) + (file.size() - from) / rec;
            seisio_msg(sink,
                       "The SU file %s ends inside trace %lld (counted from 0): it has %lld bytes, the "
                       "trace needs %lld.\n",
                       path, static_cast<long long>(cut), static_cast<long long>(file.size()),
                       static_cast<long long>((cut + 1) * rec));
            std::memset(data + k * ns, 0, static_cast<std::size_t>((sel.count - k) * ns) * sizeof(float));
            return false;
        }
        pieces.clear();
        for (std::int64_t j = 0; j < len; ++j) {
            pieces.push_back({scratch, su_header_size});
            pieces.push_back({data + (k + j) * ns, std::uint64_t(4 * ns)});
        }
        errno = 0;
        if (file.read_pieces_at(from, pieces.data(), pieces.size()) != std::uint64_t(len * rec)) {
            seisio_msg(sink, "Cannot read the traces of the SU file %s: %s.\n", path, reason());
            std::memset(data + k * ns, 0, static_cast<std::size_t>((sel.count - k) * ns) * sizeof(float));
            return false;
        }
        if (swap)
            swap32_in_place(data + k * ns, static_cast<std::size_t>(len * ns), isa);
        k += len;
    }
    return true;
}
