// Runs of SEG-2 descriptor strings: the walk over one run, and the memo
// that lets trace descriptor blocks whose strings lie on the same bytes be
// walked at the cost of those bytes once.
#ifndef IDL_SEISIO_SEG2_STRINGS_H
#define IDL_SEISIO_SEG2_STRINGS_H

#include "common/diag.h"
#include "common/heap_array.h"
#include "common/seis_file.h"
#include "seg2_reader.h"
#include "seg2_walk.h"

#include <cstdint>

// One run of string entries, in a space of `space` bytes from file offset
// `start`.  Each entry is a 16-bit length L, L - 3 bytes of text and a
// terminator of T bytes; L = 0, or fewer than two bytes left in the space
// (or in the file), ends the run.  Each text, ended by a NUL, goes to the
// keyword table when `info` is given, and to the visitor's string callback
// up to its first NUL.  `trace` numbers the run's trace in messages and to
// the visitor, 0 for the file descriptor strings.
//
// An entry whose text would reach past the end of its space, one too short
// to hold its own length, or a terminator size that would bring the walk
// back to an entry already read, fails the call: the strings of such a file
// cannot be trusted.  A text cut off by the end of the file is taken as far
// as it goes, and the run then ends.
//
// `prefetched` holds the first `prefetched_len` bytes of the space when the
// caller has read them already; when they are all the file holds of it, the
// file is not read again.
bool read_strings(seis_file &file, const seg2_visitor *visitor, const diag_sink *sink,
                  std::int64_t start, std::int64_t space, int T, int trace, trace_info *info,
                  const std::uint8_t *prefetched = nullptr, std::int64_t prefetched_len = 0);

// The entries of one call's trace strings that earlier runs have met, kept
// so that a run over the same entries again costs a few steps per W bytes
// instead of one per entry.  A run's entries form a chain (each entry leads
// to the one after its terminator), and the chains of blocks that overlap
// meet and then go on together; where a run stops depends on its own
// space, which the memo respects: it holds, for each entry met, where the
// chain leaves the entry's stretch of W bytes, the largest end of an entry
// text up to there (a run whose space reaches that far takes the whole
// stretch), and the last entry of each keyword on the way.
//
// Memory: the file's bytes that runs walked, in pages of 64 KiB, and 16
// bytes for each byte position of the pages where entries were met: at most
// 17 bytes for each byte of the file.
struct string_memo {
    static constexpr int page_bits = 16;
    static constexpr std::int64_t page_size = std::int64_t(1) << page_bits;
    static constexpr std::int64_t stretch = 512;  // W

    // What the memo knows of an entry; jump 0: nothing yet.  Every distance
    // is from the entry and under 2^17.
    struct node {
        std::uint32_t jump : 29;   // to the first entry past the stretch, or the first that ends every run
        std::uint32_t field : 3;   // 1 + the field the entry itself sets; 0: none
        std::int32_t max_need;     // the largest text end (entry + L - 1) before the jump
        std::uint16_t setter[4];   // 1 + the last entry of each field before the jump; 0: none
    };
    struct page {
        std::uint8_t *bytes;       // the file's bytes of the page, once read
        node *nodes;               // one for each byte position, once an entry there is met
    };

    string_memo() = default;
    string_memo(const string_memo &) = delete;
    string_memo &operator=(const string_memo &) = delete;
    ~string_memo();

    seis_file *file = nullptr;
    std::int64_t size = 0;          // the file's size
    heap_array<page> pages;         // (size >> page_bits) + 1 of them, all null at first
    std::uint64_t npages = 0;
    heap_array<char> text;          // a text handed to the keyword table
};

// Reads a run of a trace's strings as read_strings does (the same keyword
// values into `info`, the same message of a refused entry), through
// `memo`: the visitor hears the run as pieces of the chain (its `entry`
// and `taken`), when it has them, and its refusal.  Returns false after the message of a refused
// entry, or with *unavailable set and nothing sent when the memo's memory
// or the file's bytes cannot be had: the caller then walks the run itself.
bool read_strings_memo(string_memo &memo, seis_file &file, const seg2_visitor *visitor,
                       const diag_sink *sink, std::int64_t start,
                       std::int64_t space, int T, int trace, trace_info *info, bool *unavailable);

#endif
