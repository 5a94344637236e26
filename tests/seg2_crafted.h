// Crafted SEG-2 files that no recorder writes but a reader must take in
// time and memory bounded by their size: many trace pointers sharing a few
// trace descriptor blocks whose large spaces hold long runs of string
// entries, blocks that lie inside each other's strings, and a run whose
// terminator size leads back to the entry it left.  Built with the helpers
// of seg2_writer.h; every size is a parameter, so the same layouts serve the
// tests (small) and the benchmarks (128 KB to 8 MB).
#ifndef IDL_SEISIO_TESTS_SEG2_CRAFTED_H
#define IDL_SEISIO_TESTS_SEG2_CRAFTED_H

#include "seg2_writer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace seg2c {

using seg2w::bytes;

struct shape {
    int ntraces = 16383;              // N trace pointers
    int pointer_bytes = -1;           // M; -1: 4 N
    int blocks = 1;                   // distinct trace descriptor blocks, taken in turn by the pointers
    int block_size = 65535;           // B of each block
    std::int8_t terminator = 1;       // T
    std::uint32_t nsamples = 0;       // float samples (format code 4) in each block's data block
    std::vector<std::string> texts;   // the entries' texts, in turn; none: every entry is empty
};

struct made {
    bytes data;
    std::vector<std::size_t> block_offsets;  // each distinct trace descriptor block
    std::vector<std::size_t> pointers;       // what each trace pointer holds
};

// Bytes an entry of `length` text bytes takes with terminator size T.
inline long entry_bytes(std::size_t length, int T) { return long(length) + 2 + T; }

// The file descriptor block, M bytes of trace pointers (to be filled) and
// an empty run of file descriptor strings, padded to 4 bytes.
inline bytes file_head(int N, int M, std::int8_t T)
{
    bytes b(32 + std::size_t(M), 0);
    seg2w::put16(b, 0, 0x3A55);
    seg2w::put16(b, 2, 1);
    seg2w::put16(b, 4, std::uint16_t(M));
    seg2w::put16(b, 6, std::uint16_t(N));
    b[8] = std::uint8_t(T);
    b[11] = 1;
    b[12] = 0x0A;
    seg2w::append16(b, 0);
    while (b.size() % 4) b.push_back(0);
    return b;
}

inline void put_descriptor(bytes &b, std::size_t at, std::uint16_t B, std::uint32_t nsamples)
{
    seg2w::put16(b, at, 0x4422);
    seg2w::put16(b, at + 2, B);
    seg2w::put32(b, at + 4, 4 * nsamples);
    seg2w::put32(b, at + 8, nsamples);
    b[at + 12] = 4;
}

// One entry with its text, written at `at` (the bytes are there already).
inline void put_entry(bytes &b, std::size_t at, const std::string &text)
{
    seg2w::put16(b, at, std::uint16_t(text.size() + 3));
    for (std::size_t k = 0; k < text.size(); ++k) b[at + 2 + k] = std::uint8_t(text[k]);
}

inline void fill_pointers(made &m, int N, int M, std::size_t count)
{
    for (int i = 0; i < N; ++i) {
        const std::size_t at = m.block_offsets[std::size_t(i) % count];
        m.pointers.push_back(at);
        if (4 * i + 4 <= M)
            seg2w::put32(m.data, 32 + 4 * std::size_t(i), std::uint32_t(at));
    }
}

// (a), (b): N pointers taking `blocks` descriptor blocks in turn, each block
// followed by its space of B - 32 bytes of entries (the texts in turn, as
// many as fit; zero bytes after them) and then its data block.  With
// T <= -2 an empty entry leads back to itself: the run is refused.
inline made shared_blocks(const shape &s)
{
    if (s.block_size < 32 || s.blocks < 1)
        throw std::invalid_argument("a block needs 32 bytes and there is at least one");
    const int M = s.pointer_bytes >= 0 ? s.pointer_bytes : 4 * s.ntraces;
    made m;
    m.data = file_head(s.ntraces, M, s.terminator);
    for (int k = 0; k < s.blocks; ++k) {
        const std::size_t at = m.data.size();
        m.block_offsets.push_back(at);
        m.data.resize(at + std::size_t(s.block_size), 0);
        put_descriptor(m.data, at, std::uint16_t(s.block_size), s.nsamples);
        long pos = 32, step = 0;
        for (std::size_t e = 0;; ++e, pos += step) {
            const std::string empty;
            const std::string &text = s.texts.empty() ? empty : s.texts[e % s.texts.size()];
            step = entry_bytes(text.size(), s.terminator);
            // The entry's text must end inside the space, and the walk must move on.
            if (pos + long(text.size()) + 2 > s.block_size || (step <= 0 && e > 0))
                break;
            put_entry(m.data, at + std::size_t(pos), text);
            if (step <= 0)
                break;
        }
        for (std::uint32_t i = 0; i < s.nsamples; ++i)
            seg2w::append32(m.data, 0x3F800000u + std::uint32_t(k) * 0x10000u + i);  // 1.0f and a little
        while (m.data.size() % 4) m.data.push_back(0);
    }
    fill_pointers(m, s.ntraces, M, m.block_offsets.size());
    return m;
}

// (c): blocks inside each other's strings.  From the first block's strings
// on, the file holds a chain of equal entries of 34 bytes (L = 34 with T = 1:
// 31 bytes of text and the terminator); the 32-byte descriptor block of
// block k + 1 fills the text and terminator of entry k, so block k + 1's
// strings begin with entry k + 1, and the walks of all blocks run along the
// same entries.  Entries past the last block carry the texts in turn.
//
// Each block's space holds a whole number of entries, at most
// `space_entries` (B = 32 + 34 n <= 65535: n <= 1926) and no further than the
// chain's end (`tail_entries` after the last block, then L = 0), so every
// walk ends cleanly, each at its own place.  `short_block` (>= 0) gives that
// block two bytes less: when its space ends inside the chain, its last entry
// then reaches past it, and the run is refused there.  The pointers take the
// blocks in turn.
struct overlap_shape {
    int ntraces = 16383;
    int blocks = 16383;
    int space_entries = 1926;
    int tail_entries = 1926;
    std::uint32_t nsamples = 0;       // float samples from each block's end (whatever bytes lie there)
    int short_block = -1;
    std::vector<std::string> texts;   // texts of the entries past the last block
};

constexpr int overlap_entry = 34;

inline made overlapping_blocks(const overlap_shape &s)
{
    if (s.blocks < 1 || s.space_entries < 1 || s.space_entries > 1926 || s.tail_entries < 0)
        throw std::invalid_argument("1 to 1926 entries a space, at least one block");
    for (const auto &t : s.texts)
        if (t.size() > 30)
            throw std::invalid_argument("an entry holds at most 30 bytes of text and its NUL");
    const int M = 4 * s.ntraces;
    made m;
    m.data = file_head(s.ntraces, M, 1);
    const std::size_t first = m.data.size();
    const std::size_t entries = std::size_t(s.blocks - 1) + std::size_t(s.tail_entries);
    const std::size_t chain = first + 32;  // entry 0
    const std::size_t zero = chain + overlap_entry * entries;
    // The blocks whose spaces reach the chain's end have their data blocks
    // 34 bytes past its L = 0.
    m.data.resize(zero + overlap_entry + 4 * std::size_t(s.nsamples), 0);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t at = chain + overlap_entry * e;
        seg2w::put16(m.data, at, overlap_entry);
        if (e >= std::size_t(s.blocks - 1) && !s.texts.empty()) {
            const std::string &t = s.texts[(e - std::size_t(s.blocks - 1)) % s.texts.size()];
            for (std::size_t k = 0; k < t.size(); ++k) m.data[at + 2 + k] = std::uint8_t(t[k]);
        }
    }
    for (int k = 0; k < s.blocks; ++k) {
        const std::size_t at = k == 0 ? first : chain + overlap_entry * std::size_t(k - 1) + 2;
        const std::size_t left = entries - std::size_t(k);  // entries from this block's first on
        const std::size_t n = left < std::size_t(s.space_entries) ? left + 1 : std::size_t(s.space_entries);
        int B = int(32 + overlap_entry * n);
        if (k == s.short_block) B -= 2;
        m.block_offsets.push_back(at);
        put_descriptor(m.data, at, std::uint16_t(B), s.nsamples);
    }
    fill_pointers(m, s.ntraces, M, m.block_offsets.size());
    return m;
}

// (e): trace descriptor blocks 2 bytes apart.  A group of `run` blocks
// (2 or 3) lies at P, P + 2, ...: every block's id is the previous block's
// block size, so each block but the group's last states B = 0x4422 (17,442
// bytes: a space that reaches over the groups after it), and the last one's
// B ends its space on the group's L = 0.  The bytes after the ids are zero
// (no samples, format code 0), the last block's B apart.  The strings of
// block j start 2 bytes after block j - 1's, at P + 32 + 2 j; each block's
// first entry leads to the same point Q, from which one chain of entries
// (the texts in turn, then L = 0) serves the whole group, so every walk ends
// cleanly.  The first entry of block j holds the two bytes of the next
// block's first length as its text (a one-letter keyword), the last block's
// holds `note`.  Groups follow each other, `spare` zero bytes after each
// chain; the pointers take the blocks in file order.
struct two_apart_shape {
    int ntraces = 16383;
    int run = 3;
    std::string note = "NOTE blocks two bytes apart";
    std::vector<std::string> texts = {"SAMPLE_INTERVAL 0.0005", "DELAY 0", "RECEIVER_LOCATION 12.5"};
    std::size_t spare = 0;
};

inline made two_apart_blocks(const two_apart_shape &s)
{
    if (s.run < 2 || s.run > 3 || s.ntraces < 1 || s.note.size() > 60)
        throw std::invalid_argument("2 or 3 blocks a group, at least one trace, a note of at most 60 bytes");
    const int M = 4 * s.ntraces;
    made m;
    m.data = file_head(s.ntraces, M, 1);
    const std::size_t X = 64;  // bytes from the last block's first entry's text to Q
    const int groups = (s.ntraces + s.run - 1) / s.run;
    for (int g = 0; g < groups; ++g) {
        const std::size_t P = m.data.size();
        const std::size_t Q = P + 32 + 2 * std::size_t(s.run) + X;
        m.data.resize(Q, 0);
        for (int j = 0; j < s.run; ++j) {
            m.block_offsets.push_back(P + 2 * std::size_t(j));
            seg2w::put16(m.data, P + 2 * std::size_t(j), 0x4422);
            seg2w::put16(m.data, P + 32 + 2 * std::size_t(j), std::uint16_t(Q - (P + 32 + 2 * std::size_t(j))));
        }
        const std::size_t last_text = P + 32 + 2 * std::size_t(s.run);
        for (std::size_t k = 0; k < s.note.size(); ++k) m.data[last_text + k] = std::uint8_t(s.note[k]);
        for (const std::string &t : s.texts) {
            const std::size_t at = m.data.size();
            m.data.resize(at + std::size_t(entry_bytes(t.size(), 1)), 0);
            put_entry(m.data, at, t);
        }
        seg2w::append16(m.data, 0);
        const std::size_t last = P + 2 * std::size_t(s.run - 1);
        seg2w::put16(m.data, P + 2 * std::size_t(s.run), std::uint16_t(m.data.size() - last));
        m.data.resize(m.data.size() + s.spare, 0);
        while (m.data.size() % 4) m.data.push_back(0);
    }
    m.block_offsets.resize(std::size_t(s.ntraces));
    fill_pointers(m, s.ntraces, M, m.block_offsets.size());
    return m;
}

// The layout of (e) of about `target` bytes, all 16,383 pointers.
inline two_apart_shape two_apart_of_size(std::size_t target)
{
    two_apart_shape s;
    const std::size_t groups = std::size_t((s.ntraces + s.run - 1) / s.run);
    const std::size_t plain = two_apart_blocks(s).data.size();
    if (target > plain)
        s.spare = (target - plain) / groups / 4 * 4;
    return s;
}

// (d): the shared layout with T = -2: an empty entry (L = 3) leads from
// itself back to itself, and the first trace's run is refused.
inline made looping_run(int ntraces = 16383, int block_size = 65535)
{
    shape s;
    s.ntraces = ntraces;
    s.block_size = block_size;
    s.terminator = -2;
    return shared_blocks(s);
}

// The shared layout of about `target` bytes: all 16383 pointers, and as many
// full blocks as make up the size (one block: 131 KB; 128 blocks: 8.4 MB).
inline shape shared_of_size(std::size_t target)
{
    shape s;
    const std::size_t head = 32 + 4 * std::size_t(s.ntraces) + 4;
    const std::size_t per = std::size_t(s.block_size) + 1;
    s.blocks = target > head + per ? int((target - head) / per) : 1;
    if (s.blocks > s.ntraces) s.blocks = s.ntraces;
    return s;
}

} // namespace seg2c

#endif
