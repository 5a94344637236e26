#include "su_reader.h"

#include "common/byte_order.h"
#include "common/byte_swap.h"
#include "common/diag.h"
#include "common/heap_array.h"
#include "common/seis_file.h"
#include "su_walk.h"

#include <vector>

namespace {
// Traces per gathered read of the trace read: two pieces each.
constexpr std::int64_t batch_traces = 512;
// Sample bytes per gathered read when the samples must be byte-swapped:
// few enough that they are still in the cache when they are swapped.
constexpr std::int64_t swap_batch_bytes = 256 * 1024;
// The header scan reads the headers of traces whose samples take at most
// this many bytes in gathered reads of this many traces.
constexpr std::int64_t scan_gather_samples_bytes = 4096;
constexpr std::int64_t scan_batch_traces = 512;

void fail_trace(const diag_sink *sink, std::int64_t i, std::int32_t *error)
{
    seisio_msg(sink, "Function read_su_traces.\n");
    seisio_msg(sink, "Error: could not read trace %d.\n", static_cast<int>(i));
    *error = 1;
}

// Whether ns, read in `order` from the first header, describes the file.
bool describes(seis_file &file, const std::uint8_t *first, su_byte_order order)
{
    const std::uint16_t ns = su_load16(first + su_ns_offset, order);
    const std::int64_t next = su_header_size + 4 * std::int64_t(ns);
    if (file.size() == next)
        return true;
    if (file.available(next) < std::uint64_t(su_header_size))
        return false;
    std::uint8_t ns_bytes[2];
    return file.read_at(next + su_ns_offset, ns_bytes, 2) == 2 && su_load16(ns_bytes, order) == ns;
}

// Turns `count` samples of a file in `order`, as read into `buf`, into the
// host's order in place, with the vector level `vectors` gives.
void samples_to_host(float *buf, std::size_t count, su_byte_order order, call_vector_level *vectors)
{
    if ((order == su_byte_order::little) == host_is_little_endian())
        return;
    swap32_in_place(buf, count, vectors->for_samples(count, 4));
}
} // namespace

su_layout su_file_layout(seis_file &file, const std::uint8_t *first)
{
    su_layout layout;
    if (!first)
        return layout;
    layout.described = describes(file, first, su_byte_order::little);
    if (!layout.described &&
        su_load16(first + su_ns_offset, su_byte_order::little) !=
            su_load16(first + su_ns_offset, su_byte_order::big) &&
        describes(file, first, su_byte_order::big)) {
        layout.order = su_byte_order::big;
        layout.described = true;
    }
    return layout;
}

void su_scan(const char *filename, const su_visitor *visitor, const diag_sink *sink,
             std::int32_t *ntraces, std::int32_t *nsamples, float *dt, std::int32_t *error,
             su_layout *layout_out)
{
    *error = 0;
    seis_file file;
    if (!file.open(filename)) {
        seisio_msg(sink, "Unable to open file %s.\n", filename);
        *error = 1;
        return;
    }
    *ntraces = 0;
    std::uint16_t ns0 = 0, dt0 = 0;
    std::int64_t step = 0;
    std::int64_t pos = 0;
    su_layout layout;
    // The headers, each where the first header's sample count puts it.
    // Traces whose samples are short come in gathered reads of up to
    // scan_batch_traces traces, the samples between the headers into a
    // scratch buffer (a read of a few pages costs less than a call for each
    // header); others one small positioned read per header, the samples
    // between them never read.  Either way the scan stops at the first
    // header the file does not hold whole.
    std::vector<std::uint8_t> headers(su_header_size);
    std::vector<std::uint8_t> scratch;
    std::vector<read_piece> pieces;
    std::int64_t batch = 1;
    for (;;) {
        std::int64_t whole;
        if (batch == 1) {
            whole = file.read_at(pos, headers.data(), su_header_size) == su_header_size ? 1 : 0;
        } else {
            pieces.clear();
            for (std::int64_t j = 0; j < batch; ++j) {
                pieces.push_back({headers.data() + j * su_header_size, su_header_size});
                if (j + 1 < batch && step > 0)
                    pieces.push_back({scratch.data(), std::uint64_t(step)});
            }
            const std::int64_t got = std::int64_t(file.read_pieces_at(pos, pieces.data(), pieces.size()));
            whole = got < su_header_size ? 0 : (got - su_header_size) / (su_header_size + step) + 1;
            if (whole > batch)
                whole = batch;
        }
        for (std::int64_t j = 0; j < whole && !*error; ++j) {
            const std::uint8_t *header = headers.data() + j * su_header_size;
            ++*ntraces;
            if (*ntraces == 1)
                layout = su_file_layout(file, header);
            if (visitor && visitor->header)
                visitor->header(visitor->ctx, *ntraces, header, layout.order);
            const std::uint16_t ns = su_load16(header + su_ns_offset, layout.order);
            const std::uint16_t dti = su_load16(header + su_dt_offset, layout.order);
            if (*ntraces == 1) {
                ns0 = ns;
                dt0 = dti;
                step = std::int64_t(ns) * 4;
            } else if (ns != ns0) {
                seisio_msg(sink, "Function read_segy_header_su.\n");
                seisio_msg(sink, "Number of samples changed on trace %d.\n", *ntraces);
                *error = 1;
            } else if (dti != dt0) {
                seisio_msg(sink, "Function read_segy_header_su.\n");
                seisio_msg(sink, "Sampling rate changed on trace %d.\n", *ntraces);
                *error = 1;
            }
            pos += su_header_size + step;
        }
        if (*error || whole < batch)
            break;
        if (batch == 1 && step <= scan_gather_samples_bytes) {
            batch = scan_batch_traces;
            headers.resize(std::size_t(batch) * su_header_size);
            scratch.resize(std::size_t(step));
        }
    }
    if (layout_out)
        *layout_out = layout;
    if (*error)
        return;
    *nsamples = ns0;
    *dt = static_cast<float>(static_cast<double>(dt0) * 1e-6);
}

namespace {

// Where the trace read puts what it reads: the caller's array (the
// library's routine), or a window of whole traces handed to `each` after
// every batch (a reader of any size of file in bounded memory).
struct su_destination {
    float *data;                   // the caller's array, or the window
    std::uint8_t *headers;         // the window's headers; null: one scratch header
    const su_trace_visitor *each;  // null: the caller's array
    std::int64_t window_traces;    // traces the window holds
};

void su_read_into(const char *filename, std::int32_t n, std::int32_t nsamples, const su_destination &to,
                  const diag_sink *sink, std::int32_t *error)
{
    *error = 0;
    seis_file file;
    if (!file.open(filename)) {
        seisio_msg(sink, "Unable to open file %s.\n", filename);
        *error = 1;
        return;
    }
    const std::int64_t ns = nsamples;
    if (n <= 0)
        return;
    if (ns < 0) {
        seisio_msg(sink, "Function read_su_traces: the number of samples per trace (%d) is "
                         "negative; nothing was read.\n", nsamples);
        *error = 1;
        return;
    }
    if (ns == 0)
        return;  // nothing to store: the headers need not be read
    std::uint8_t header[su_header_size];
    const bool whole_header = file.read_at(0, header, su_header_size) == su_header_size;
    const su_byte_order order = su_file_layout(file, whole_header ? header : nullptr).order;
    call_vector_level vectors;
    const std::int64_t trace_bytes = su_header_size + 4 * ns;
    // The traces the file holds whole are read in batches, each with one
    // gathered read (header after header into one scratch buffer, samples
    // straight into the caller's array).  The first trace the file does not
    // hold whole fails, after its whole samples that are there are stored.
    const std::int64_t whole = file.size() / trace_bytes < n ? file.size() / trace_bytes : n;
    std::int64_t per_batch = batch_traces;
    if (order == su_byte_order::big) {
        per_batch = swap_batch_bytes / (4 * ns);
        per_batch = per_batch < 1 ? 1 : per_batch > batch_traces ? batch_traces : per_batch;
    }
    if (to.each && per_batch > to.window_traces)
        per_batch = to.window_traces;
    read_piece pieces[2 * batch_traces];
    for (std::int64_t first = 0; first < whole; first += per_batch) {
        const std::int64_t count = whole - first < per_batch ? whole - first : per_batch;
        float *out = to.each ? to.data : to.data + first * ns;
        for (std::int64_t k = 0; k < count; ++k) {
            pieces[2 * k] = {to.headers ? to.headers + k * su_header_size : header, su_header_size};
            pieces[2 * k + 1] = {out + k * ns, std::uint64_t(4 * ns)};
        }
        const std::uint64_t got = file.read_pieces_at(first * trace_bytes, pieces, std::size_t(2 * count));
        const std::int64_t arrived = std::int64_t(got) / trace_bytes;
        samples_to_host(out, std::size_t((arrived < count ? arrived : count) * ns), order, &vectors);
        if (to.each && arrived > 0)
            to.each->traces(to.each->ctx, first, arrived < count ? arrived : count, to.headers, out, order);
        if (arrived < count) {
            // A read error, or a file that shrank since it was opened.
            const std::int64_t part = std::int64_t(got) - arrived * trace_bytes - su_header_size;
            samples_to_host(out + arrived * ns, part > 0 ? std::size_t(part / 4) : 0, order, &vectors);
            fail_trace(sink, first + arrived, error);
            return;
        }
    }
    if (whole < n) {
        if (!to.each) {
            const std::int64_t samples_pos = whole * trace_bytes + su_header_size;
            float *out = to.data + whole * ns;
            const std::uint64_t have = file.available(samples_pos) / 4;
            const std::uint64_t want = have < std::uint64_t(ns) ? have : std::uint64_t(ns);
            const std::uint64_t got = want ? file.read_at(samples_pos, out, want * 4) / 4 : 0;
            samples_to_host(out, static_cast<std::size_t>(got), order, &vectors);
        }
        fail_trace(sink, whole, error);
    }
}

} // namespace

void su_read(const char *filename, std::int32_t n, std::int32_t nsamples, float *data,
             const diag_sink *sink, std::int32_t *error)
{
    su_read_into(filename, n, nsamples, {data, nullptr, nullptr, 0}, sink, error);
}

void su_read_each(const char *filename, std::int32_t ntraces, std::int32_t nsamples,
                  const su_trace_visitor &each, std::uint64_t window_bytes, const diag_sink *sink,
                  std::int32_t *error)
{
    const std::int64_t trace_bytes = su_header_size + 4 * std::int64_t(nsamples > 0 ? nsamples : 0);
    std::int64_t traces = static_cast<std::int64_t>(window_bytes) / trace_bytes;
    traces = traces < 1 ? 1 : traces > batch_traces ? batch_traces : traces;
    heap_array<float> samples;
    heap_array<std::uint8_t> headers;
    if (nsamples > 0 && ntraces > 0 &&
        (!samples.allocate(std::uint64_t(traces) * std::uint64_t(nsamples)) ||
         !headers.allocate(std::uint64_t(traces) * su_header_size))) {
        seisio_msg(sink, "Function read_su_traces.\n");
        seisio_msg(sink, "Unable to allocate memory for %d samples.\n", static_cast<int>(traces * nsamples));
        *error = 1;
        return;
    }
    su_read_into(filename, ntraces, nsamples, {samples.get(), headers.get(), &each, traces}, sink, error);
}

void read_segy_header_su(const char *filename, std::int32_t *ntraces, std::int32_t *nsamples,
                         float *dt, std::int32_t *error)
{
    su_scan(filename, nullptr, nullptr, ntraces, nsamples, dt, error);
}

void read_su_traces(const char *filename, const std::int32_t *ntraces,
                    const std::int32_t *nsamples, float *data, std::int32_t *error)
{
    su_read(filename, *ntraces, *nsamples, data, nullptr, error);
}
