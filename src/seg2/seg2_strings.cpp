// Runs of SEG-2 descriptor strings: read_strings walks one run entry by
// entry; read_strings_memo walks the runs of trace descriptor blocks that
// lie on the same bytes, each stretch of entries once for all of them.
#include "seg2_strings.h"

#include "common/byte_order.h"
#include "seg2_keywords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Largest piece of a run of strings held in memory at once: more than the
// longest entry a 16-bit length allows, so each entry is read whole.
constexpr std::int64_t window_size = std::int64_t(1) << 17;

// Why an entry ends its run with a failure.
enum class refusal { too_short, past_space, loops_back };

void say_refused(const seg2_visitor *visitor, const diag_sink *sink, int trace, refusal why, long long at,
                 unsigned L, long long left, int T)
{
    if (visitor && visitor->refused) {
        seg2_refusal r;
        r.problem = why == refusal::too_short    ? seg2_problem::string_too_short
                    : why == refusal::past_space ? seg2_problem::string_past_space
                                                 : seg2_problem::string_loops;
        r.trace = trace;
        r.offset = at;
        r.length = L;
        r.left = left;
        r.terminator_size = T;
        visitor->refused(visitor->ctx, r);
    }
    char where[32];  // the run's name
    if (trace == 0)
        std::snprintf(where, sizeof where, "File descriptor strings");
    else
        std::snprintf(where, sizeof where, "Trace %3d", trace);
    switch (why) {
    case refusal::too_short:
        seisio_msg(sink, "%s: the string at file offset %lld gives its length as %u bytes; "
                         "a string needs at least 3.\n", where, at, L);
        break;
    case refusal::past_space:
        seisio_msg(sink, "%s: the string at file offset %lld gives its length as %u bytes, "
                         "but only %lld bytes of its block are left.\n", where, at, L, left);
        break;
    case refusal::loops_back:
        seisio_msg(sink, "%s: the string terminator size of %d bytes leads from the string at "
                         "file offset %lld back to itself; the strings cannot be read.\n", where, T, at);
        break;
    }
}

// The checks of an entry of length L (not 0) at `pos` of a space of
// `space` bytes, in the order the walk makes them; true when it is taken.
bool entry_taken(unsigned L, std::int64_t pos, std::int64_t space, int T, refusal *why)
{
    if (L < 3)
        *why = refusal::too_short;
    else if (pos + L - 1 > space)
        *why = refusal::past_space;
    else if (std::int64_t(L) - 1 + T <= 0)
        *why = refusal::loops_back;
    else
        return true;
    return false;
}

} // namespace

bool read_strings(seis_file &file, const seg2_visitor *visitor, const diag_sink *sink,
                  std::int64_t start, std::int64_t space, int T, int trace, trace_info *info,
                  const std::uint8_t *prefetched, std::int64_t prefetched_len)
{
    // Bytes of the space that the file holds.
    std::int64_t end = static_cast<std::int64_t>(file.available(start));
    if (end > space)
        end = space;
    const bool all_held = prefetched && prefetched_len >= end;
    const std::int64_t cap = all_held || end < window_size ? end : window_size;
    heap_array<std::uint8_t> buffer;
    heap_array<char> text_buffer;
    char small_text[1024];  // texts of the usual short runs need no allocation
    if ((!all_held && !buffer.allocate(static_cast<std::uint64_t>(cap))) ||
        (cap >= std::int64_t(sizeof small_text) &&
         !text_buffer.allocate(static_cast<std::uint64_t>(cap) + 1))) {
        if (visitor && visitor->refused)
            visitor->refused(visitor->ctx, {seg2_problem::no_memory});
        seisio_msg(sink, "Unable to allocate memory for field.\n");
        return false;
    }
    char *const text = cap < std::int64_t(sizeof small_text) ? small_text : text_buffer.get();
    const bool report = visitor && visitor->string && (trace == 0 || !visitor->file_strings_only);
    const std::uint8_t *window = all_held ? prefetched : buffer.get();
    // The window holds bytes [base, base + held) of the space.
    std::int64_t base = 0, held = all_held ? end : 0;
    auto load = [&](std::int64_t pos) {
        if (all_held)
            return;  // the window already holds all there is
        const std::int64_t want = end - pos < cap ? end - pos : cap;
        base = pos;
        held = static_cast<std::int64_t>(
            file.read_at(start + pos, buffer.get(), static_cast<std::uint64_t>(want)));
    };
    std::int64_t pos = 0;
    while (pos + 2 <= end) {
        if (pos < base || pos + 2 > base + held) {
            load(pos);
            if (pos + 2 > held + base)
                break;  // a read error ends the run like the end of the file
        }
        const unsigned L = load_le16(window + (pos - base));
        if (L == 0)
            break;
        refusal why;
        if (!entry_taken(L, pos, space, T, &why)) {
            say_refused(visitor, sink, trace, why, static_cast<long long>(start + pos), L,
                        static_cast<long long>(space - pos), T);
            return false;
        }
        const std::int64_t next = pos + L - 1 + T;
        std::int64_t text_end = pos + L - 1 < end ? pos + L - 1 : end;
        if (text_end > base + held) {
            load(pos);
            if (text_end > base + held)
                text_end = base + held;
        }
        const std::size_t n = static_cast<std::size_t>(text_end - (pos + 2));
        std::memcpy(text, window + (pos + 2 - base), n);
        text[n] = '\0';
        if (info)
            apply_trace_keyword(text, info);
        if (report)
            visitor->string(visitor->ctx, trace, text, std::strlen(text));
        pos = next;
    }
    return true;
}

// ---- The memo ----
//
// Positions are file offsets.  An entry at x is "regular" when it can be
// taken by some run and leads on: the file holds its length (x + 2 <= the
// file's size), L >= 3 and L - 1 + T > 0.  A run with space end E takes a
// regular entry when x + L - 1 <= E, and then goes on to x + L - 1 + T: the
// chain of entries is the file's, only where a run stops is its own.  For a
// regular entry the memo keeps where the chain first leaves the entry's
// stretch [kW, (k + 1)W) or meets an entry that is not regular (`jump`), the
// largest text end of the entries on the way (`max_need`; a run with
// E >= it takes them all), and the last entry of each keyword among them.

namespace {

using node = string_memo::node;
using page = string_memo::page;

constexpr std::int64_t page_mask = string_memo::page_size - 1;

// The file's bytes [pos, pos + n), all inside the file, into out.
bool memo_bytes(string_memo &m, std::int64_t pos, std::uint8_t *out, std::int64_t n)
{
    while (n > 0) {
        const std::uint64_t k = static_cast<std::uint64_t>(pos >> string_memo::page_bits);
        page &p = m.pages[k];
        const std::int64_t first = static_cast<std::int64_t>(k) << string_memo::page_bits;
        if (!p.bytes) {
            const std::int64_t want = m.size - first < string_memo::page_size ? m.size - first : string_memo::page_size;
            p.bytes = static_cast<std::uint8_t *>(std::malloc(static_cast<std::size_t>(string_memo::page_size)));
            if (!p.bytes)
                return false;
            if (m.file->read_at(first, p.bytes, static_cast<std::uint64_t>(want)) != static_cast<std::uint64_t>(want)) {
                std::free(p.bytes);
                p.bytes = nullptr;
                return false;
            }
        }
        const std::int64_t at = pos - first;
        const std::int64_t take = string_memo::page_size - at < n ? string_memo::page_size - at : n;
        std::memcpy(out, p.bytes + at, static_cast<std::size_t>(take));
        out += take;
        pos += take;
        n -= take;
    }
    return true;
}

// L of the entry at pos (pos + 2 <= the file's size); -1 when unreadable.
long memo_length(string_memo &m, std::int64_t pos)
{
    const page &p = m.pages[static_cast<std::uint64_t>(pos >> string_memo::page_bits)];
    if (p.bytes && (pos & page_mask) < page_mask)
        return load_le16(p.bytes + (pos & page_mask));
    std::uint8_t b[2];
    if (!memo_bytes(m, pos, b, 2))
        return -1;
    return load_le16(b);
}

node *memo_node(string_memo &m, std::int64_t pos)
{
    page &p = m.pages[static_cast<std::uint64_t>(pos >> string_memo::page_bits)];
    if (!p.nodes) {
        p.nodes = static_cast<node *>(std::calloc(static_cast<std::size_t>(string_memo::page_size), sizeof(node)));
        if (!p.nodes)
            return nullptr;
    }
    return p.nodes + (pos & page_mask);
}

// The text of the entry at pos, up to its end or the file's, into m.text
// (NUL-terminated), at most `limit` bytes of it.
bool memo_text(string_memo &m, std::int64_t pos, unsigned L, std::int64_t limit)
{
    std::int64_t end = pos + L - 1 < m.size ? pos + L - 1 : m.size;
    if (end - (pos + 2) > limit)
        end = pos + 2 + limit;
    const std::int64_t n = end - (pos + 2);
    if (!memo_bytes(m, pos + 2, reinterpret_cast<std::uint8_t *>(m.text.get()), n))
        return false;
    m.text[static_cast<std::size_t>(n)] = '\0';
    return true;
}

// The field the entry at pos sets (0 to 3), -1 for none, -2 when unreadable.
int memo_keyword(string_memo &m, std::int64_t pos, unsigned L)
{
    if (!memo_text(m, pos, L, 16))
        return -2;
    return trace_keyword(m.text.get());
}

bool regular(string_memo &m, std::int64_t pos, int T, long *L)
{
    *L = 0;
    if (pos + 2 > m.size)
        return false;
    *L = memo_length(m, pos);
    return *L >= 3 && *L - 1 + T > 0;
}

// Fills the nodes from the regular entry x (length L) along its chain to
// the end of its stretch; false when memory or bytes cannot be had.
bool memo_fill(string_memo &m, const seg2_visitor *visitor, std::int64_t x, long L, int T)
{
    std::int64_t path[string_memo::stretch];
    std::int64_t need[string_memo::stretch];
    int field[string_memo::stretch];
    const std::int64_t stretch = x / string_memo::stretch;
    int count = 0;
    std::int64_t jump = 0, max_need = std::numeric_limits<std::int64_t>::min();
    std::int64_t setter[4] = {-1, -1, -1, -1};
    for (std::int64_t y = x;;) {
        path[count] = y;
        need[count] = y + L - 1;
        if (visitor && visitor->entry) {
            if (!memo_text(m, y, static_cast<unsigned>(L), string_memo::page_size))
                return false;
            visitor->entry(visitor->ctx, y, y + L - 1 + T, m.text.get(), std::strlen(m.text.get()));
            field[count] = trace_keyword(m.text.get());
        } else
            field[count] = memo_keyword(m, y, static_cast<unsigned>(L));
        if (field[count] == -2)
            return false;
        ++count;
        const std::int64_t z = y + L - 1 + T;
        jump = z;
        if (z / string_memo::stretch != stretch)
            break;
        long Lz;
        if (!regular(m, z, T, &Lz)) {
            if (Lz < 0)
                return false;
            break;
        }
        const node *n = memo_node(m, z);
        if (!n)
            return false;
        if (n->jump != 0) {
            jump = z + n->jump;
            max_need = z + n->max_need;
            for (int f = 0; f < 4; ++f)
                if (n->setter[f])
                    setter[f] = z + n->setter[f] - 1;
            break;
        }
        y = z;
        L = Lz;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (need[i] > max_need)
            max_need = need[i];
        if (field[i] >= 0 && setter[field[i]] < 0)
            setter[field[i]] = path[i];
        node *n = memo_node(m, path[i]);
        if (!n)
            return false;
        n->jump = static_cast<std::uint32_t>(jump - path[i]);
        n->max_need = static_cast<std::int32_t>(max_need - path[i]);
        for (int f = 0; f < 4; ++f)
            n->setter[f] = static_cast<std::uint16_t>(setter[f] < 0 ? 0 : setter[f] - path[i] + 1);
        n->field = static_cast<std::uint32_t>(field[i] + 1);
    }
    return true;
}

bool memo_ready(string_memo &m, seis_file &file)
{
    if (m.file)
        return true;
    m.size = file.size();
    m.npages = static_cast<std::uint64_t>(m.size >> string_memo::page_bits) + 1;
    if (!m.pages.allocate(m.npages) || !m.text.allocate(string_memo::page_size + 1))
        return false;
    std::memset(static_cast<void *>(m.pages.get()), 0, sizeof(page) * m.npages);
    m.file = &file;
    return true;
}

} // namespace

string_memo::~string_memo()
{
    for (std::uint64_t k = 0; k < npages; ++k) {
        std::free(pages[k].bytes);
        std::free(pages[k].nodes);
    }
}

bool read_strings_memo(string_memo &m, seis_file &file, const seg2_visitor *visitor, const diag_sink *sink,
                       std::int64_t start,
                       std::int64_t space, int T, int trace, trace_info *info, bool *unavailable)
{
    *unavailable = false;
    const seg2_visitor *pieces = visitor && visitor->entry && visitor->taken ? visitor : nullptr;
    if (start < 0 || !memo_ready(m, file)) {
        *unavailable = true;
        return true;
    }
    const std::int64_t E = start + space;
    const std::int64_t end = E < m.size ? E : m.size;
    std::int64_t setter[4] = {-1, -1, -1, -1};
    std::int64_t x = start;
    auto unable = [&] {
        *unavailable = true;
        return true;
    };
    while (x + 2 <= end) {
        node *n = memo_node(m, x);
        if (!n)
            return unable();
        if (n->jump == 0 || x + n->max_need > E) {
            // The entry as the walk checks it, and its stretch into the memo.
            const long L = memo_length(m, x);
            if (L < 0)
                return unable();
            if (L == 0)
                break;
            refusal why;
            if (!entry_taken(static_cast<unsigned>(L), x - start, space, T, &why)) {
                say_refused(visitor, sink, trace, why, static_cast<long long>(x), static_cast<unsigned>(L),
                            static_cast<long long>(E - x), T);
                return false;
            }
            if (n->jump == 0 && !memo_fill(m, pieces, x, L, T))
                return unable();
            if (x + n->max_need > E) {
                // The run stops inside this stretch: entry by entry.
                if (n->field)
                    setter[n->field - 1] = x;
                if (pieces)
                    pieces->taken(pieces->ctx, trace, x, x + L - 1 + T);
                x += L - 1 + T;
                continue;
            }
        }
        // The run takes every entry up to the jump.
        for (int f = 0; f < 4; ++f)
            if (n->setter[f])
                setter[f] = x + n->setter[f] - 1;
        if (pieces)
            pieces->taken(pieces->ctx, trace, x, x + n->jump);
        x += n->jump;
    }
    // Each field takes the value of its last entry, as the walk's would.
    for (int f = 0; f < 4; ++f) {
        if (setter[f] < 0)
            continue;
        const long L = memo_length(m, setter[f]);
        if (L < 0 || !memo_text(m, setter[f], static_cast<unsigned>(L), string_memo::page_size))
            return unable();
        apply_trace_keyword(m.text.get(), info);
    }
    return true;
}
