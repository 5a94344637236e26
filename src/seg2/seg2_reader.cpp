// The SEG-2 descriptor reader: file descriptor block, trace pointers,
// descriptor strings, trace descriptor blocks, the consistency check, and in
// read mode each trace's samples.
#include "seg2_reader.h"

#include "common/byte_order.h"
#include "common/diag.h"
#include "common/heap_array.h"
#include "common/seis_file.h"
#include "seg2_internal.h"
#include "seg2_keywords.h"
#include "seg2_spaces.h"
#include "seg2_strings.h"
#include "seg2_walk.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint16_t file_block_id = 0x3A55;
constexpr std::uint16_t reversed_file_block_id = 0x553A;
constexpr std::uint16_t trace_block_id = 0x4422;
constexpr int block_size = 32;
// Bytes read at once from the start of a trace descriptor block: the block
// and the strings that follow it, as field recorders write them, in one read.
constexpr std::uint64_t tdb_window = 1024;

// Trace descriptor blocks are read through a window: one read takes a
// block with its strings and, where the traces are short, the blocks of the
// next traces as well, so that a file of many short traces costs few reads.
struct descriptor_window {
    static constexpr std::uint64_t size = 64 * 1024;
    // Traces further apart than this are read one by one: skipping their
    // data blocks costs less than reading them.
    static constexpr std::int64_t max_gap = 8 * 1024;

    heap_array<std::uint8_t> buffer;
    std::int64_t from = 0;  // file offset of buffer[0]
    std::uint64_t held = 0; // bytes the buffer holds

    // Points *tdb at the bytes from offset_tbd[i] on and returns how many
    // there are, up to tdb_window: fewer only at the end of the file or on a
    // read error.
    std::uint64_t at(seis_file &file, const std::int64_t *offset_tbd, std::uint32_t n,
                     std::uint32_t i, const std::uint8_t **tdb)
    {
        const std::int64_t pos = offset_tbd[i];
        std::uint64_t want = file.available(pos);
        if (want > tdb_window)
            want = tdb_window;
        if (pos < from || static_cast<std::uint64_t>(pos - from) + want > held) {
            std::int64_t end = pos + static_cast<std::int64_t>(tdb_window);
            for (std::uint32_t j = i + 1; j < n; ++j) {
                const std::int64_t next = offset_tbd[j];
                if (next <= offset_tbd[j - 1] || next - offset_tbd[j - 1] > max_gap ||
                    next + static_cast<std::int64_t>(tdb_window) - pos > static_cast<std::int64_t>(size))
                    break;
                end = next + static_cast<std::int64_t>(tdb_window);
            }
            from = pos;
            held = file.read_at(pos, buffer.get(), static_cast<std::uint64_t>(end - pos));
        }
        const std::uint64_t skip = static_cast<std::uint64_t>(pos - from);
        *tdb = buffer.get() + skip;
        return held - skip < tdb_window ? held - skip : tdb_window;
    }

    // Room for the next trace's block, to be read together with this
    // trace's data block, unless the window holds it already.
    next_block room_for(std::int64_t next_pos) const
    {
        next_block next;
        if (next_pos >= from && static_cast<std::uint64_t>(next_pos - from) < held)
            return next;
        next.pos = next_pos;
        next.buf = buffer.get();
        next.cap = tdb_window;
        return next;
    }

    // Takes the bytes that such a read brought in.
    void adopt(const next_block &next)
    {
        if (next.got == 0)
            return;
        from = next.pos;
        held = next.got;
    }
};

// What the reader keeps of a trace descriptor block besides its trace_info.
struct block_fields {
    std::uint32_t data_size;
    std::uint16_t block_size;   // B
    std::int8_t format_code;
};

// The samples of one trace, when the walk hands each trace over instead of
// filling the caller's array.
struct trace_buffer {
    heap_array<float> floats;
    std::uint64_t held = 0;

    // Room for the trace's samples: for a standard format code as many as
    // the file holds from `data_pos` (a count the file does not back fails
    // its read before anything is stored, so it costs no memory); for a
    // non-standard code, ns zeros.  Null when the memory cannot be had.
    float *room(const seis_file &file, std::uint64_t ns, int code, std::int64_t data_pos)
    {
        std::uint64_t n = ns;
        const int quarter = seg2_quarter_bytes(code);
        if (quarter > 0) {
            const std::uint64_t can = file.available(data_pos) / std::uint64_t(quarter) * 4 +
                                      file.available(data_pos) % std::uint64_t(quarter) * 4 / std::uint64_t(quarter);
            n = can < ns ? can : ns;
        }
        if (n > held || !floats.get()) {
            held = 0;
            if (!floats.allocate(n))
                return nullptr;
            held = n;
        }
        if (quarter == 0)
            std::memset(floats.get(), 0, static_cast<std::size_t>(n) * sizeof(float));
        return floats.get();
    }
};

void check_consistency(const diag_sink *sink, const trace_info *info, std::uint32_t n)
{
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const int a = static_cast<int>(i + 1), b = static_cast<int>(i + 2);
        if (info[i].delay != info[i + 1].delay)
            seisio_msg(sink, "ERROR: The time delays for traces %3d and %3d differ.\n", a, b);
        if (info[i].sample_interval != info[i + 1].sample_interval)
            seisio_msg(sink, "ERROR: The sample intervals for traces %3d and %3d differ.\n", a, b);
        if (info[i].nsamples != info[i + 1].nsamples)
            seisio_msg(sink, "ERROR: The number of samples for traces %3d and %3d differ.\n", a, b);
    }
}

// Tells the visitor why the walk stops, with what is known of the file.
struct refusal_report {
    const seg2_visitor *visitor;
    seg2_refusal base;

    void operator()(seg2_problem problem, int trace = 0, std::int64_t offset = 0, std::int64_t length = 0) const
    {
        if (!visitor || !visitor->refused)
            return;
        seg2_refusal r = base;
        r.problem = problem;
        r.trace = trace;
        r.offset = offset;
        r.length = length;
        visitor->refused(visitor->ctx, r);
    }
};

// Everything but opening the file; returns false after the message of the
// first fatal problem.  The outputs are written only on success.
bool read_seg2(seis_file &file, const seg2_visitor *visitor, const diag_sink *sink,
               std::int32_t *ntraces, std::int32_t *nsamples, float *dt, float *data,
               std::int64_t capacity, bool read_samples)
{
    refusal_report refuse{visitor, {}};
    refuse.base.file_size = file.size();
    std::uint8_t fdb[block_size];
    if (file.read_at(0, fdb, block_size) != block_size) {
        refuse(seg2_problem::file_block_short);
        seisio_msg(sink, "Unable to read file descriptor block\n");
        return false;
    }
    const std::uint16_t id = load_le16(fdb);
    if (id == reversed_file_block_id) {
        refuse(seg2_problem::reversed);
        seisio_msg(sink, "The byte order is reversed --- The file cannot be\n");
        seisio_msg(sink, "read with this function.\n");
        return false;
    }
    if (id != file_block_id) {
        refuse(seg2_problem::not_seg2);
        seisio_msg(sink, "The file does not contain SEG-2 data.\n");
        return false;
    }
    const std::uint32_t M = load_le16(fdb + 4);
    const std::uint32_t N = load_le16(fdb + 6);
    const int T = static_cast<std::int8_t>(fdb[8]);
    refuse.base.pointer_bytes = M;
    refuse.base.ntraces = N;
    refuse.base.terminator_size = T;
    if (N > M / 4) {
        refuse(seg2_problem::too_many_traces);
        seisio_msg(sink, "The number of traces is too big for the.\n");
        seisio_msg(sink, "trace pointer sub-block.\n");
        return false;
    }
    if (visitor && visitor->file_block)
        visitor->file_block(visitor->ctx, {load_le16s(fdb + 2), static_cast<std::uint16_t>(M),
                                           static_cast<std::uint16_t>(N), static_cast<std::int8_t>(T)});

    heap_array<std::uint8_t> pointers;
    if (!pointers.allocate(std::uint64_t(N) * 4)) {
        refuse(seg2_problem::no_memory);
        seisio_msg(sink, "Unable to allocate memory for offset_tbd.\n");
        return false;
    }
    if (file.read_at(block_size, pointers.get(), std::uint64_t(N) * 4) != std::uint64_t(N) * 4) {
        refuse(seg2_problem::pointers_cut);
        seisio_msg(sink, "Unable to read offset_tdb\n");
        return false;
    }
    heap_array<std::int64_t> offset_tbd;
    if (!offset_tbd.allocate(N)) {
        refuse(seg2_problem::no_memory);
        seisio_msg(sink, "Unable to allocate memory for offset_tbd.\n");
        return false;
    }
    for (std::uint32_t i = 0; i < N; ++i)
        offset_tbd[i] = load_le32s(pointers.get() + 4 * std::size_t(i));

    // The file descriptor strings fill the space up to the first trace's
    // descriptor block; a file without traces has them up to its end.
    const std::int64_t strings_start = block_size + std::int64_t(M);
    std::int64_t strings_space = N > 0 ? offset_tbd[0] - strings_start : file.size() - strings_start;
    if (N == 0 && strings_space < 0)
        strings_space = 0;
    if (strings_space < 0) {
        refuse(seg2_problem::no_file_strings, 1, offset_tbd[0]);
        seisio_msg(sink, "Unable to allocate memory for field.\n");
        return false;
    }
    if (!read_strings(file, visitor, sink, strings_start, strings_space, T, 0, nullptr))
        return false;

    heap_array<trace_info> info;
    if (!info.allocate(N)) {
        refuse(seg2_problem::no_memory);
        seisio_msg(sink, "Unable to allocate memory for trace_info.\n");
        return false;
    }
    std::memset(info.get(), 0, sizeof(trace_info) * N);

    descriptor_window blocks;
    if (!blocks.buffer.allocate(descriptor_window::size)) {
        refuse(seg2_problem::no_memory);
        seisio_msg(sink, "Unable to allocate memory for field.\n");
        return false;
    }
    // Pointers that repeat a block's offset: such a trace gives what the
    // block gave the first trace with it.  A trace whose strings may lie on
    // bytes that earlier traces' runs walked goes through the memo.
    // (Without the memory for them, each trace's block and strings are read.)
    trace_spaces spaces;
    const bool sharing = make_trace_spaces(spaces, offset_tbd.get(), N);
    heap_array<block_fields> fields;
    if (!fields.allocate(N)) {
        refuse(seg2_problem::no_memory);
        seisio_msg(sink, "Unable to allocate memory for trace_info.\n");
        return false;
    }
    const bool each_string = visitor && visitor->string && !visitor->file_strings_only;
    string_memo memo;
    trace_buffer own;  // with visitor->samples: each trace's samples
    std::int64_t off = 0;  // where the next trace's samples go in `data`
    call_vector_level vectors;
    for (std::uint32_t i = 0; i < N; ++i) {
        const int trace = static_cast<int>(i + 1);
        const std::int64_t tdb_pos = offset_tbd[i];
        // A block read before gives what it gave then.
        const bool again = (!each_string || visitor->repeats) && sharing && spaces.first[i] != i;
        const std::uint8_t *tdb = nullptr;
        std::uint64_t got = 0;
        if (again) {
            info[i] = info[spaces.first[i]];
            fields[i] = fields[spaces.first[i]];
        } else {
            got = blocks.at(file, offset_tbd.get(), N, i, &tdb);
            if (got < block_size) {
                refuse(seg2_problem::block_unreadable, trace, tdb_pos);
                seisio_msg(sink, "Unable to read trace descriptor block for trace %2d\n", trace);
                return false;
            }
            if (load_le16(tdb) != trace_block_id) {
                refuse(seg2_problem::block_id, trace, tdb_pos);
                seisio_msg(sink, "Trace: %-4d\n", trace);
                seisio_msg(sink, "   First two bytes of trace descriptor block\n");
                seisio_msg(sink, "   are not 4422h.\n");
                return false;
            }
            info[i].nsamples = load_le32(tdb + 8);
            fields[i] = {load_le32(tdb + 4), load_le16(tdb + 2), static_cast<std::int8_t>(tdb[12])};
        }
        const std::int64_t B = fields[i].block_size;
        const int code = fields[i].format_code;
        if (visitor && visitor->trace_block)
            visitor->trace_block(visitor->ctx, {trace, tdb_pos, static_cast<std::uint16_t>(B), fields[i].data_size,
                                                info[i].nsamples, code});
        if (B < block_size) {
            refuse(seg2_problem::block_size, trace, tdb_pos, B);
            seisio_msg(sink, "Unable to allocate memory for field.\n");
            return false;
        }
        if (again && each_string)
            visitor->repeats(visitor->ctx, trace, static_cast<int>(spaces.first[i] + 1));
        const std::int64_t start = tdb_pos + block_size, space = B - block_size;
        bool walk = !again;
        const bool by_pieces = !each_string || (visitor->entry && visitor->taken);
        if (walk && by_pieces && sharing && space_shared(spaces, i, tdb_pos, start + space)) {
            bool unavailable = false;
            if (!read_strings_memo(memo, file, visitor, sink, start, space, T, trace, &info[i], &unavailable))
                return false;
            walk = unavailable;
        }
        if (walk && !read_strings(file, visitor, sink, start, space, T, trace, &info[i], tdb + block_size,
                                  static_cast<std::int64_t>(got) - block_size))
            return false;
        if (sharing && !again)
            note_space(spaces, i, tdb_pos, start + space);

        if (read_samples && visitor && visitor->samples) {
            next_block next = i + 1 < N ? blocks.room_for(offset_tbd[i + 1]) : next_block();
            float *out = own.room(file, info[i].nsamples, code, tdb_pos + B);
            if (!out) {
                seisio_msg(sink, "Unable to allocate memory for trace %3d.\n", trace);
                return false;
            }
            if (!read_seg2_samples(file, sink, trace, info[i], code, tdb_pos + B, out, &vectors, &next))
                return false;
            blocks.adopt(next);
            visitor->samples(visitor->ctx, trace, out, info[i].nsamples);
        } else if (read_samples) {
            const std::int64_t ns = info[i].nsamples;
            if (ns > 0 && ns > capacity - off) {
                seisio_msg(sink, "Trace %3d does not fit the array: its %" PRId64 " samples would start "
                                 "at index %" PRId64 ", but the array holds %" PRId64 " floats.\n",
                                 trace, ns, off, capacity);
                return false;
            }
            next_block next = i + 1 < N ? blocks.room_for(offset_tbd[i + 1]) : next_block();
            if (!read_seg2_samples(file, sink, trace, info[i], code, tdb_pos + B, data + off,
                                   &vectors, &next))
                return false;
            blocks.adopt(next);
            off += ns;
        }
    }

    check_consistency(sink, info.get(), N);
    *ntraces = static_cast<std::int32_t>(N);
    *nsamples = N > 0 ? static_cast<std::int32_t>(info[0].nsamples) : 0;
    *dt = N > 0 ? info[0].sample_interval : 0.0f;
    return true;
}

} // namespace

void seg2_walk(const char *filename, const seg2_visitor *visitor, const diag_sink *sink,
               std::int32_t *ntraces, std::int32_t *nsamples, float *dt, float *data,
               const std::int64_t *data_size, const std::int32_t *read_flag, std::int32_t *error)
{
    *error = 0;
    seis_file file;
    if (!file.open(filename)) {
        seisio_msg(sink, "Unable to open file %s.\n", filename);
        *error = 1;
        return;
    }
    const bool read_samples = *read_flag == 1;
    const std::int64_t capacity = read_samples && data && data_size && *data_size > 0 ? *data_size : 0;
    if (!read_seg2(file, visitor, sink, ntraces, nsamples, dt, data, capacity, read_samples))
        *error = 1;
}

void read_seg2_file(const char *filename, std::int32_t *ntraces, std::int32_t *nsamples,
                    float *dt, float *data, const std::int64_t *data_size,
                    const std::int32_t *read_flag, std::int32_t *error)
{
    seg2_walk(filename, nullptr, nullptr, ntraces, nsamples, dt, data, data_size, read_flag, error);
}
