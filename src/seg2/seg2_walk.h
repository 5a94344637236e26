// The SEG-2 reader as a walk: what it reads of a file, reported in file
// order to whoever asks, with its messages sent where the caller says.  The
// library's two SEG-2 routines are this walk with nothing to report to and
// standard error for the messages; other programs built on the reader (the
// seisio inspector) see the same strings, blocks and messages.
#ifndef IDL_SEISIO_SEG2_WALK_H
#define IDL_SEISIO_SEG2_WALK_H

#include "common/diag.h"

#include <cstddef>
#include <cstdint>

// The file descriptor block, once its id and trace count are accepted.
struct seg2_file_block {
    std::int16_t revision;
    std::uint16_t pointer_bytes;   // M: size of the trace pointer sub-block
    std::uint16_t ntraces;         // N
    std::int8_t terminator_size;   // T: bytes after each string
};

// A trace descriptor block, once its id is accepted.
struct seg2_trace_block {
    int trace;                     // counted from 1
    std::int64_t offset;           // file offset of the block
    std::uint16_t block_size;      // B: the data block starts B bytes after the block
    std::uint32_t data_size;       // the data block's size as the block states it
    std::uint32_t nsamples;
    int format_code;
};

// Why a walk stopped, for hosts that word their own messages: each fatal
// problem of the file's blocks, pointers and strings, with what it names.
// The walk still sends its own message to the sink.
enum class seg2_problem {
    file_block_short,   // the file holds fewer than 32 bytes
    reversed,           // the first bytes are 3A 55
    not_seg2,           // nor 55 3A
    too_many_traces,    // N > M / 4
    pointers_cut,       // the file ends inside the trace pointers
    no_file_strings,    // the first trace's block lies before 32 + M: offset
    string_too_short,   // L of 1 or 2: trace (0: file strings), offset, length
    string_past_space,  // a text past its space: ... and `left`, the space's bytes from the entry on
    string_loops,       // L - 1 + T <= 0: trace, offset
    block_unreadable,   // the trace's block outside the file or cut off: trace, offset
    block_id,           // a block id other than 22 44: trace, offset
    block_size,         // B below 32: trace, length (B)
    no_memory,          // memory for the walk's tables could not be had
};

struct seg2_refusal {
    seg2_problem problem;
    int trace = 0;             // counted from 1; 0 for the file and its strings
    std::int64_t offset = 0;   // the file offset the problem names
    std::int64_t length = 0;   // L or B
    std::int64_t left = 0;
    // The file as far as the walk read it.
    std::int64_t file_size = 0;
    std::uint32_t pointer_bytes = 0;   // M
    std::uint32_t ntraces = 0;         // N
    int terminator_size = 0;           // T
};

// What the walk reports; any callback may be null.  Texts are the strings'
// bytes up to their first NUL (not NUL-terminated: `length` bytes), in file
// order: the file descriptor strings (trace 0) after the file block, then
// for each trace its block and its strings, before its samples are read.
// With `file_strings_only`, `string` hears the file descriptor strings
// alone: a trace's strings then cost what the header query costs (traces
// whose blocks share bytes share their walk), not one call each.
//
// With `repeats`, a trace whose pointer holds the offset of an earlier
// trace's block gets its block reported and then repeats(trace, first),
// `first` the first trace whose pointer holds that offset, in place of its
// strings: they are the same bytes, so the same strings, and a file of
// many pointers to one block costs that block's strings once.  (When the
// walk lacks the memory to find repeats, every trace's strings come.)
//
// With `samples`, a walk that reads the samples (read_flag 1) reads each
// trace into a buffer of that trace's own length instead of the caller's
// array (`data` and `data_size` are not used) and hands it over, decoded
// and descaled as the trace read stores it; the slots of a trace of a
// non-standard format code are zeros, descaled, as in an array that
// started as zeros.  Memory then holds one trace, whatever the file's
// traces hold in all; the messages are those of a trace read into an
// array large enough for every trace.
struct seg2_visitor {
    void *ctx;
    void (*file_block)(void *ctx, const seg2_file_block &block);
    void (*trace_block)(void *ctx, const seg2_trace_block &block);
    void (*string)(void *ctx, int trace, const char *text, std::size_t length);
    bool file_strings_only = false;
    void (*repeats)(void *ctx, int trace, int first) = nullptr;
    void (*samples)(void *ctx, int trace, const float *samples, std::uint32_t count) = nullptr;
    // The fatal problem that ends the walk, before its message is sent.
    void (*refused)(void *ctx, const seg2_refusal &why) = nullptr;

    // With both set, a trace's strings that lie on bytes earlier traces'
    // strings lie on (blocks inside each other's strings) come as pieces
    // of the chain of entries, not string by string: `entry` hears each
    // such entry once, the first time any run meets it (file offset, the
    // offset of the entry after it, its text up to its first NUL), and
    // `taken` that the trace's run takes every entry from the one at
    // `from` up to the one at `to` (not included), along the chain.
    void (*entry)(void *ctx, std::int64_t offset, std::int64_t next, const char *text, std::size_t length) = nullptr;
    void (*taken)(void *ctx, int trace, std::int64_t from, std::int64_t to) = nullptr;
};

// Bytes per sample of a data format code, times 4 (code 3 packs four
// samples in 10 bytes); 0 for a non-standard code, whose samples are not read.
constexpr int seg2_quarter_bytes(int code)
{
    return code == 1 ? 8 : code == 2 ? 16 : code == 3 ? 10 : code == 4 ? 16 : code == 5 ? 32 : 0;
}

// Reads the SEG-2 file `filename` as read_seg2_file does (the same outputs,
// samples, checks and messages), reporting to `visitor` (may be null) and
// sending every message to `sink` (null: standard error).
void seg2_walk(const char *filename, const seg2_visitor *visitor, const diag_sink *sink,
               std::int32_t *ntraces, std::int32_t *nsamples, float *dt, float *data,
               const std::int64_t *data_size, const std::int32_t *read_flag, std::int32_t *error);

#endif
