#include "su_reader.h"

#include "common/byte_order.h"
#include "common/diag.h"
#include "common/seis_file.h"

namespace {
constexpr int header_size = 240;
constexpr int ns_offset = 114;  // SEG-Y trace header bytes 115-116
constexpr int dt_offset = 116;  // bytes 117-118
// Traces per gathered read of the trace read: two pieces each.
constexpr std::int64_t batch_traces = 512;

void fail_trace(std::int64_t i, std::int32_t *error)
{
    seisio_msg("Function read_su_traces.\n");
    seisio_msg("Error: could not read trace %d.\n", static_cast<int>(i));
    *error = 1;
}
} // namespace

void read_segy_header_su(const char *filename, std::int32_t *ntraces, std::int32_t *nsamples,
                         float *dt, std::int32_t *error)
{
    *error = 0;
    seis_file file;
    if (!file.open(filename)) {
        seisio_msg("Unable to open file %s.\n", filename);
        *error = 1;
        return;
    }
    *ntraces = 0;
    std::uint16_t ns0 = 0, dt0 = 0;
    std::int64_t step = 0;
    std::int64_t pos = 0;
    std::uint8_t header[header_size];
    // One small positioned read per header; the samples between headers
    // are never read.
    while (file.read_at(pos, header, header_size) == header_size) {
        ++*ntraces;
        const std::uint16_t ns = load_le16(header + ns_offset);
        const std::uint16_t dti = load_le16(header + dt_offset);
        if (*ntraces == 1) {
            ns0 = ns;
            dt0 = dti;
            step = std::int64_t(ns) * 4;
        } else if (ns != ns0) {
            seisio_msg("Function read_segy_header_su.\n");
            seisio_msg("Number of samples changed on trace %d.\n", *ntraces);
            *error = 1;
            return;
        } else if (dti != dt0) {
            seisio_msg("Function read_segy_header_su.\n");
            seisio_msg("Sampling rate changed on trace %d.\n", *ntraces);
            *error = 1;
            return;
        }
        pos += header_size + step;
    }
    *nsamples = ns0;
    *dt = static_cast<float>(static_cast<double>(dt0) * 1e-6);
}

void read_su_traces(const char *filename, const std::int32_t *ntraces,
                    const std::int32_t *nsamples, float *data, std::int32_t *error)
{
    *error = 0;
    seis_file file;
    if (!file.open(filename)) {
        seisio_msg("Unable to open file %s.\n", filename);
        *error = 1;
        return;
    }
    const std::int32_t n = *ntraces;
    const std::int64_t ns = *nsamples;
    if (n <= 0)
        return;
    if (ns < 0) {
        seisio_msg("Function read_su_traces: the number of samples per trace (%d) is negative; "
                   "nothing was read.\n", *nsamples);
        *error = 1;
        return;
    }
    if (ns == 0)
        return;  // nothing to store: the headers need not be read
    const std::int64_t trace_bytes = header_size + 4 * ns;
    // The traces the file holds whole are read in batches, each with one
    // gathered read (header after header into one scratch buffer, samples
    // straight into the caller's array).  The first trace the file does not
    // hold whole fails, after its whole samples that are there are stored.
    const std::int64_t whole = file.size() / trace_bytes < n ? file.size() / trace_bytes : n;
    std::uint8_t header[header_size];
    read_piece pieces[2 * batch_traces];
    for (std::int64_t first = 0; first < whole; first += batch_traces) {
        const std::int64_t count = whole - first < batch_traces ? whole - first : batch_traces;
        for (std::int64_t k = 0; k < count; ++k) {
            pieces[2 * k] = {header, header_size};
            pieces[2 * k + 1] = {data + (first + k) * ns, std::uint64_t(4 * ns)};
        }
        const std::uint64_t got = file.read_pieces_at(first * trace_bytes, pieces, std::size_t(2 * count));
        const std::int64_t arrived = std::int64_t(got) / trace_bytes;
        for (std::int64_t k = 0; k < arrived && k < count; ++k)
            le_to_host(data + (first + k) * ns, std::size_t(ns), 4);
        if (arrived < count) {
            // A read error, or a file that shrank since it was opened.
            const std::int64_t part = std::int64_t(got) - arrived * trace_bytes - header_size;
            le_to_host(data + (first + arrived) * ns, part > 0 ? std::size_t(part / 4) : 0, 4);
            fail_trace(first + arrived, error);
            return;
        }
    }
    if (whole < n) {
        const std::int64_t samples_pos = whole * trace_bytes + header_size;
        float *out = data + whole * ns;
        const std::uint64_t have = file.available(samples_pos) / 4;
        const std::uint64_t want = have < std::uint64_t(ns) ? have : std::uint64_t(ns);
        const std::uint64_t got = want ? file.read_at(samples_pos, out, want * 4) / 4 : 0;
        le_to_host(out, static_cast<std::size_t>(got), 4);
        fail_trace(whole, error);
    }
}
