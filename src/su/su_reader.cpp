#include "su_reader.h"

#include "common/byte_order.h"
#include "common/diag.h"
#include "common/seis_file.h"

namespace {
constexpr int header_size = 240;
constexpr int ns_offset = 114;  // SEG-Y trace header bytes 115-116
constexpr int dt_offset = 116;  // bytes 117-118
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
    const std::int64_t trace_bytes = header_size + 4 * ns;
    for (std::int32_t i = 0; i < n; ++i) {
        // The header itself is not needed: the counts are the caller's.
        const std::int64_t samples_pos = std::int64_t(i) * trace_bytes + header_size;
        float *out = data + std::int64_t(i) * ns;
        // Whole samples only, straight into the caller's array.
        const std::uint64_t have = file.available(samples_pos) / 4;
        const std::uint64_t want = have < std::uint64_t(ns) ? have : std::uint64_t(ns);
        const std::uint64_t got = want ? file.read_at(samples_pos, out, want * 4) / 4 : 0;
        le_to_host(out, static_cast<std::size_t>(got), 4);
        if (got < std::uint64_t(ns)) {
            seisio_msg("Function read_su_traces.\n");
            seisio_msg("Error: could not read trace %d.\n", i);
            *error = 1;
            return;
        }
    }
}
