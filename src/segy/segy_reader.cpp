// The SEG-Y header scan and trace read.
#include "segy_reader.h"

#include "common/byte_order.h"
#include "common/heap_array.h"
#include "segy_samples.h"

#include <cstring>
#include <limits>

namespace {

// Traces per gathered read of the trace read: two pieces each.
constexpr std::int64_t batch_traces = 512;
// Sample bytes per gathered read when the samples must be converted after
// they arrive: few enough that they are still in the cache then.
constexpr std::int64_t batch_bytes = 256 * 1024;

bool open_file(seis_file &file, const char *filename, const diag_sink *sink)
{
    if (file.open(filename))
        return true;
    seisio_msg(sink, "Unable to open file %s.\n", filename);
    return false;
}

void say_past_end(const diag_sink *sink, std::int64_t trace, std::int64_t ns, const segy_layout &l,
                  std::int64_t end, std::int64_t size)
{
    seisio_msg(sink, "Trace %lld (%lld samples of %d bytes) ends at byte %lld, past the end of the %s (%lld bytes).\n",
               static_cast<long long>(trace), static_cast<long long>(ns), l.sample_bytes, static_cast<long long>(end),
               l.traces_end < size ? "traces, before the data trailer" : "file",
               static_cast<long long>(l.traces_end));
}

} // namespace

std::int64_t segy_trace_samples(const segy_layout &l, const std::uint8_t *header)
{
    if (l.fixed_length)
        return l.samples;
    const std::int64_t own = su_load16(header + su_ns_offset, l.order);
    return own != 0 ? own : l.samples;
}

void segy_scan(const char *filename, const segy_visitor *visitor, const diag_sink *sink, std::int32_t *ntraces,
               std::int32_t *nsamples, float *dt, std::int32_t *error, segy_layout *layout_out)
{
    *error = 0;
    *ntraces = 0;
    seis_file file;
    if (!open_file(file, filename, sink)) {
        *error = 1;
        return;
    }
    segy_layout l;
    if (!segy_read_layout(file, &l, sink)) {
        *error = 1;
        return;
    }
    if (layout_out)
        *layout_out = l;
    if (visitor && visitor->layout)
        visitor->layout(visitor->ctx, l);
    std::int64_t most = l.fixed_length ? l.samples : 0;
    std::int64_t count = 0;
    std::uint16_t first_dt = 0;
    std::uint8_t header[segy_trace_header_size];
    // One small positioned read per header; the samples between headers
    // are never read.  Every trace moves the walk on by 240 bytes at least.
    for (std::int64_t pos = l.first_trace; pos < l.traces_end;) {
        if (l.traces_end - pos < segy_trace_header_size ||
            file.read_at(pos, header, segy_trace_header_size) != segy_trace_header_size) {
            seisio_msg(sink, "The file ends %lld bytes into the header of trace %lld, at byte %lld.\n",
                       static_cast<long long>(l.traces_end - pos), static_cast<long long>(count + 1),
                       static_cast<long long>(pos));
            *error = 1;
            return;
        }
        if (count == std::numeric_limits<std::int32_t>::max()) {
            seisio_msg(sink, "The file holds more than %d traces.\n", std::numeric_limits<std::int32_t>::max());
            *error = 1;
            return;
        }
        ++count;
        *ntraces = static_cast<std::int32_t>(count);
        const std::int64_t ns = segy_trace_samples(l, header);
        if (visitor && visitor->header)
            visitor->header(visitor->ctx, *ntraces, header, ns, l.order);
        if (count == 1)
            first_dt = su_load16(header + su_dt_offset, l.order);
        const std::int64_t end = pos + segy_trace_header_size + ns * l.sample_bytes;
        if (end > l.traces_end) {
            say_past_end(sink, count, ns, l, end, file.size());
            *error = 1;
            return;
        }
        most = ns > most ? ns : most;
        pos = end;
    }
    if (count == 0)
        most = l.samples;
    if (most > std::numeric_limits<std::int32_t>::max()) {
        seisio_msg(sink, "The traces hold %lld samples each, more than %d.\n", static_cast<long long>(most),
                   std::numeric_limits<std::int32_t>::max());
        *error = 1;
        return;
    }
    const std::uint64_t declared =
        l.major_revision >= 2 ? segy_field_bits(l.binary, segy_field::traces_in_file, l.order) : 0;
    if (declared != 0 && declared != std::uint64_t(count)) {
        seisio_msg(sink, "The binary header gives %llu traces in the file (bytes 3513-3520), but the file holds "
                         "%lld.\n", static_cast<unsigned long long>(declared), static_cast<long long>(count));
        *error = 1;
        return;
    }
    *nsamples = static_cast<std::int32_t>(most);
    const double interval = l.interval > 0 ? l.interval : double(first_dt);
    *dt = static_cast<float>(interval * 1e-6);
}

namespace {

// Where the trace read stores: trace i's row (nsamples floats) at
// rows + (i - first) * nsamples for the traces [first, first + capacity),
// the traces of one window or of the caller's whole array.  With `each`,
// each trace's header goes to headers + (i - first) * 240 and its own
// sample count to counts[i - first], and every full window (and the last)
// is handed over; without, headers holds one batch of headers.
struct read_target {
    float *rows;
    std::uint8_t *headers;
    std::uint32_t *counts;
    std::int64_t capacity;
    const segy_trace_visitor *each;
};

void read_all(seis_file &file, const segy_layout &l, std::int64_t n, std::int64_t width, const read_target &t,
              const diag_sink *sink, std::int32_t *error)
{
    const int bytes = l.sample_bytes;
    const bool in_place = bytes == 4;  // samples read straight into the rows
    call_vector_level vectors;
    heap_array<std::uint8_t> scratch;
    std::uint64_t scratch_size = 0;
    read_piece pieces[2 * batch_traces];
    std::uint64_t beyond = 0;
    std::int64_t first_beyond = 0;
    std::int64_t pos = l.first_trace;
    std::int64_t first = 0;  // the first trace the rows hold
    std::uint8_t header[segy_trace_header_size];
    // On a failure, the whole traces of the window so far are handed over.
    std::int64_t whole = 0;  // traces read whole
    auto fail = [&] {
        if (t.each && whole > first)
            t.each->traces(t.each->ctx, first, whole - first, t.headers, t.rows, t.counts, l.order);
        *error = 1;
    };
    for (std::int64_t i = 0; i < n;) {
        // The trace's header gives its length; the traces after it are
        // read as though they had the same, and their headers checked.
        if (l.traces_end - pos < segy_trace_header_size ||
            file.read_at(pos, header, segy_trace_header_size) != segy_trace_header_size) {
            seisio_msg(sink, "Trace %lld could not be read: the file ends at byte %lld.\n",
                       static_cast<long long>(i + 1), static_cast<long long>(l.traces_end));
            return fail();
        }
        const std::int64_t ns = segy_trace_samples(l, header);
        if (ns > width) {
            seisio_msg(sink, "Trace %lld holds %lld samples, more than the %lld of the array; nothing more was read.\n",
                       static_cast<long long>(i + 1), static_cast<long long>(ns), static_cast<long long>(width));
            return fail();
        }
        const std::int64_t step = segy_trace_header_size + ns * bytes;
        const std::int64_t sample_bytes = ns * bytes;
        std::int64_t count = (l.traces_end - pos) / step;
        if (count > n - i)
            count = n - i;
        if (count > t.capacity - (i - first))
            count = t.capacity - (i - first);
        std::int64_t most = batch_traces;
        if (!in_place || (l.format != 5 || (l.order == su_byte_order::little) != host_is_little_endian()))
            most = sample_bytes > 0 ? batch_bytes / sample_bytes : batch_traces;
        most = most < 1 ? 1 : most > batch_traces ? batch_traces : most;
        if (count > most)
            count = most;
        if (count == 0) {
            // The trace ends past the end: its whole samples are stored.
            const std::uint64_t have = (l.traces_end - pos - segy_trace_header_size) / bytes;
            float *row = t.rows + (i - first) * width;
            if (!scratch.allocate(have * bytes)) {
                seisio_msg(sink, "Not enough memory for the trace read.\n");
                return fail();
            }
            const std::uint64_t got = file.read_at(pos + segy_trace_header_size, scratch.get(), have * bytes) / bytes;
            segy_convert_samples(l.format, scratch.get(), row, got, l.order, vectors.for_samples(got, 4));
            std::memset(row + got, 0, static_cast<std::size_t>(width - std::int64_t(got)) * sizeof(float));
            say_past_end(sink, i + 1, ns, l, pos + step, file.size());
            return fail();
        }
        if (!in_place && scratch_size < std::uint64_t(count * sample_bytes)) {
            scratch_size = std::uint64_t(count * sample_bytes);
            if (!scratch.allocate(scratch_size)) {
                seisio_msg(sink, "Not enough memory for the trace read.\n");
                return fail();
            }
        }
        std::uint8_t *headers = t.each ? t.headers + (i - first) * segy_trace_header_size : t.headers;
        for (std::int64_t k = 0; k < count; ++k) {
            pieces[2 * k] = {headers + k * segy_trace_header_size, segy_trace_header_size};
            void *samples = in_place ? static_cast<void *>(t.rows + (i - first + k) * width)
                                     : static_cast<void *>(scratch.get() + k * sample_bytes);
            pieces[2 * k + 1] = {samples, std::uint64_t(sample_bytes)};
        }
        const std::uint64_t got = file.read_pieces_at(pos, pieces, std::size_t(2 * count));
        const std::int64_t arrived = std::int64_t(got) / step;
        // Only traces of the first one's length belong to this batch.
        std::int64_t same = 1;
        if (!l.fixed_length)
            while (same < arrived && segy_trace_samples(l, headers + same * segy_trace_header_size) == ns)
                ++same;
        else
            same = arrived;
        const std::int64_t done = arrived < same ? arrived : same;
        // Rows that follow each other without a gap are converted as one run.
        const std::int64_t run = in_place && ns == width ? done : 1;
        for (std::int64_t k = 0; k < done; k += run) {
            float *row = t.rows + (i - first + k) * width;
            void *in = in_place ? static_cast<void *>(row) : static_cast<void *>(scratch.get() + k * sample_bytes);
            const std::uint64_t c = segy_convert_samples(l.format, in, row, std::uint64_t(ns * run), l.order,
                                                         vectors.for_samples(std::uint64_t(ns * run), 4));
            if (c && !beyond)
                first_beyond = i + k + 1;
            beyond += c;
            if (ns < width)
                std::memset(row + ns, 0, static_cast<std::size_t>(width - ns) * sizeof(float));
        }
        if (t.counts)
            for (std::int64_t k = 0; k < done; ++k)
                t.counts[i - first + k] = static_cast<std::uint32_t>(ns);
        if (done == 0 || (arrived < count && arrived < same)) {
            // A read error, or a file that shrank since it was opened.
            seisio_msg(sink, "Trace %lld could not be read.\n", static_cast<long long>(i + done + 1));
            whole = i + done;
            return fail();
        }
        i += done;
        whole = i;
        pos += done * step;
        if (t.each && (i - first == t.capacity || i == n)) {
            t.each->traces(t.each->ctx, first, i - first, t.headers, t.rows, t.counts, l.order);
            first = i;
        }
    }
    if (beyond)
        seisio_msg(sink, "%llu samples (the first in trace %lld) lie beyond the range of a 32-bit float and are "
                         "stored as infinities.\n", static_cast<unsigned long long>(beyond),
                   static_cast<long long>(first_beyond));
}

// The checks and the layout before either read.
bool start_read(seis_file &file, const char *filename, std::int32_t n, std::int32_t nsamples, segy_layout *l,
                const diag_sink *sink, std::int32_t *error)
{
    *error = 0;
    if (!open_file(file, filename, sink)) {
        *error = 1;
        return false;
    }
    if (n <= 0)
        return false;
    if (nsamples < 0) {
        seisio_msg(sink, "The number of samples per trace (%d) is negative; nothing was read.\n", nsamples);
        *error = 1;
        return false;
    }
    if (!segy_read_layout(file, l, sink)) {
        *error = 1;
        return false;
    }
    return true;
}

void say_no_memory(const diag_sink *sink, std::int32_t *error)
{
    seisio_msg(sink, "Not enough memory for the trace read.\n");
    *error = 1;
}

} // namespace

void segy_read(const char *filename, std::int32_t n, std::int32_t nsamples, float *data, const diag_sink *sink,
               std::int32_t *error)
{
    seis_file file;
    segy_layout l;
    if (!start_read(file, filename, n, nsamples, &l, sink, error))
        return;
    heap_array<std::uint8_t> headers;
    if (!headers.allocate(std::uint64_t(batch_traces) * segy_trace_header_size))
        return say_no_memory(sink, error);
    read_all(file, l, n, nsamples, {data, headers.get(), nullptr, n, nullptr}, sink, error);
}

void segy_read_each(const char *filename, std::int32_t n, std::int32_t nsamples, const segy_trace_visitor &each,
                    std::uint64_t window_bytes, const diag_sink *sink, std::int32_t *error)
{
    seis_file file;
    segy_layout l;
    if (!start_read(file, filename, n, nsamples, &l, sink, error))
        return;
    const std::int64_t row_bytes = segy_trace_header_size + 4 * std::int64_t(nsamples);
    std::int64_t traces = static_cast<std::int64_t>(window_bytes) / row_bytes;
    traces = traces < 1 ? 1 : traces > n ? n : traces;
    heap_array<float> rows;
    heap_array<std::uint8_t> headers;
    heap_array<std::uint32_t> counts;
    if (!rows.allocate(std::uint64_t(traces) * std::uint64_t(nsamples)) ||
        !headers.allocate(std::uint64_t(traces) * segy_trace_header_size) || !counts.allocate(std::uint64_t(traces)))
        return say_no_memory(sink, error);
    read_all(file, l, n, nsamples, {rows.get(), headers.get(), counts.get(), traces, &each}, sink, error);
}
