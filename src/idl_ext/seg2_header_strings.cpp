// The header values of a SEG-2 file from one walk of the reader: the
// visitor below splits each string as it comes and keeps, per walk, the
// last value of each keyword; a refused file's reason is worded here.
#include "seg2_header_strings.h"

#include "common/diag.h"
#include "seg2/seg2_walk.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

// One keyword of the walk being read.
struct open_record {
    std::int32_t key;
    std::int32_t last;
    std::int32_t value_id;   // the value of its last string so far, or -1: `value`
    std::string value;
};

// An entry of the chain that runs over shared bytes take.
struct chain_entry {
    std::int64_t next;           // offset of the entry after it
    std::int32_t key, value;
    std::int32_t after = -1;     // index of the entry after it, once known
};

struct gatherer {
    seg2_header_strings &out;
    std::unordered_map<std::string, std::int32_t> keys, values;
    std::string scratch;
    // The keyword of the string before (runs often repeat one).
    std::string last_key;
    std::int32_t last_key_id = -1;
    // Where each keyword's bytes begin in out.key_bytes.
    std::vector<std::size_t> key_at;
    // The walk before: the keyword of each of its strings, and the keyword
    // and value of each of its records.  A recorder writes the same
    // keywords in every trace, many values too: a string is first tried
    // against the one at its place in the walk before.
    std::vector<std::int32_t> keys_before, keys_now;
    std::vector<std::int32_t> rec_key_before, rec_value_before;

    // The walk being read: -1 none (before the first string, or a trace
    // that repeats another's block).
    std::int32_t walk = 0;
    std::int32_t ordinal = 0;
    std::vector<open_record> records;
    std::vector<std::int32_t> record_of_key;   // per key: index into records, or -1
    bool by_pieces = false;                    // the walk came as pieces so far

    std::vector<chain_entry> chain;
    std::unordered_map<std::int64_t, std::int32_t> chain_at;   // offset -> index
    std::int32_t chain_last = -1;              // the entry heard last
    bool broken = false;
    bool refused = false;
    seg2_refusal why{};
    seg2_file_block file_block{};
    bool have_file_block = false;

    explicit gatherer(seg2_header_strings &o) : out(o) {}

    std::int32_t intern(std::unordered_map<std::string, std::int32_t> &table, std::string &bytes,
                        std::vector<std::int32_t> &lengths, const std::string &text,
                        std::vector<std::size_t> *at = nullptr)
    {
        const auto found = table.find(text);
        if (found != table.end())
            return found->second;
        const std::int32_t id = static_cast<std::int32_t>(lengths.size());
        table.emplace(text, id);
        if (at)
            at->push_back(bytes.size());
        bytes += text;
        lengths.push_back(static_cast<std::int32_t>(text.size()));
        return id;
    }

    // The value of a record: the one of the record at its place in the
    // walk before when the two are the same bytes, else from the table.
    std::int32_t value_of(std::size_t i, const open_record &r)
    {
        if (r.value_id >= 0)
            return r.value_id;
        if (i < rec_key_before.size() && rec_key_before[i] == r.key) {
            const std::int32_t v = rec_value_before[i];
            const std::size_t n = static_cast<std::size_t>(out.value_length[static_cast<std::size_t>(v)]);
            if (n == r.value.size() && std::memcmp(out.value_bytes.data() + value_at[static_cast<std::size_t>(v)],
                                                   r.value.data(), n) == 0)
                return v;
        }
        return intern(values, out.value_bytes, out.value_length, r.value, &value_at);
    }

    // The records of the walk just read go out, in the order their
    // keywords first stood.
    void end_walk()
    {
        const std::size_t first = out.rec_walk.size();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const open_record &r = records[i];
            out.rec_walk.push_back(walk);
            out.rec_key.push_back(r.key);
            out.rec_value.push_back(value_of(i, r));
            out.rec_last.push_back(r.last);
            record_of_key[static_cast<std::size_t>(r.key)] = -1;
        }
        rec_key_before.assign(out.rec_key.begin() + static_cast<std::ptrdiff_t>(first), out.rec_key.end());
        rec_value_before.assign(out.rec_value.begin() + static_cast<std::ptrdiff_t>(first), out.rec_value.end());
        keys_before.swap(keys_now);
        keys_now.clear();
        records.clear();
        ordinal = 0;
        by_pieces = false;
    }
    std::vector<std::size_t> value_at;   // where each value's bytes begin in out.value_bytes

    // Drops what the walk being read has gathered (its run is read again).
    void restart_walk()
    {
        for (open_record &r : records)
            record_of_key[static_cast<std::size_t>(r.key)] = -1;
        records.clear();
        keys_now.clear();
        ordinal = 0;
        by_pieces = false;
    }

    static void split(const char *text, std::size_t length, std::size_t *k, std::size_t *v)
    {
        // The keyword: up to the first space or tab; the value: after it
        // and the spaces and tabs that follow.
        std::size_t a = 0;
        while (a < length && text[a] != ' ' && text[a] != '\t')
            ++a;
        std::size_t b = a;
        while (b < length && (text[b] == ' ' || text[b] == '\t'))
            ++b;
        *k = a;
        *v = b;
    }

    bool is_key(std::int32_t id, const char *text, std::size_t k) const
    {
        const std::size_t i = static_cast<std::size_t>(id);
        return static_cast<std::size_t>(out.key_length[i]) == k &&
               std::memcmp(out.key_bytes.data() + key_at[i], text, k) == 0;
    }

    std::int32_t key_of(const char *text, std::size_t k)
    {
        if (last_key_id >= 0 && last_key.size() == k && std::memcmp(last_key.data(), text, k) == 0)
            return last_key_id;
        scratch.assign(text, k);
        last_key_id = intern(keys, out.key_bytes, out.key_length, scratch, &key_at);
        last_key = scratch;
        return last_key_id;
    }

    // The keyword of the string at the walk's place `ordinal`.
    std::int32_t key_here(const char *text, std::size_t k)
    {
        const std::size_t at = static_cast<std::size_t>(ordinal);
        const std::int32_t id = at < keys_before.size() && is_key(keys_before[at], text, k) ? keys_before[at]
                                                                                           : key_of(text, k);
        keys_now.push_back(id);
        return id;
    }

    open_record &record(std::int32_t key)
    {
        if (static_cast<std::size_t>(key) >= record_of_key.size())
            record_of_key.resize(static_cast<std::size_t>(key) + 1, -1);
        std::int32_t &slot = record_of_key[static_cast<std::size_t>(key)];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(records.size());
            records.push_back({key, ordinal, -1, std::string()});
        }
        open_record &r = records[static_cast<std::size_t>(slot)];
        r.last = ordinal;
        return r;
    }

    void entry(std::int64_t offset, std::int64_t next, const char *text, std::size_t length)
    {
        const auto found = chain_at.find(offset);
        if (found != chain_at.end()) {
            chain_last = found->second;
            return;
        }
        std::size_t k, v;
        split(text, length, &k, &v);
        const std::int32_t key = key_of(text, k);
        scratch.assign(text + v, length - v);
        const std::int32_t value = intern(values, out.value_bytes, out.value_length, scratch);
        const std::int32_t index = static_cast<std::int32_t>(chain.size());
        chain.push_back({next, key, value});
        chain_at.emplace(offset, index);
        if (chain_last >= 0 && chain[static_cast<std::size_t>(chain_last)].next == offset)
            chain[static_cast<std::size_t>(chain_last)].after = index;
        chain_last = index;
    }

    std::int32_t chain_index(std::int64_t offset)
    {
        const auto found = chain_at.find(offset);
        if (found == chain_at.end()) {
            broken = true;
            return -1;
        }
        return found->second;
    }

    void taken(std::int64_t from, std::int64_t to)
    {
        by_pieces = true;
        std::int32_t i = chain_index(from);
        while (i >= 0) {
            chain_entry &e = chain[static_cast<std::size_t>(i)];
            open_record &r = record(e.key);
            r.value_id = e.value;
            ++ordinal;
            if (e.next >= to)
                break;
            if (e.after < 0)
                e.after = chain_index(e.next);
            i = e.after;
        }
    }

    void string(const char *text, std::size_t length)
    {
        // A run read again string by string after pieces of it came.
        if (by_pieces)
            restart_walk();
        std::size_t k, v;
        split(text, length, &k, &v);
        open_record &r = record(key_here(text, k));
        r.value_id = -1;
        if (r.value.size() != length - v || std::memcmp(r.value.data(), text + v, length - v) != 0)
            r.value.assign(text + v, length - v);
        ++ordinal;
    }

    static gatherer &of(void *ctx) { return *static_cast<gatherer *>(ctx); }
    static void on_file_block(void *ctx, const seg2_file_block &b)
    {
        of(ctx).file_block = b;
        of(ctx).have_file_block = true;
    }
    static void on_trace_block(void *ctx, const seg2_trace_block &b)
    {
        gatherer &g = of(ctx);
        if (g.walk >= 0)
            g.end_walk();
        g.walk = ++g.out.nwalks;
        g.out.trace_walk.push_back(g.walk);
        g.out.nsamples.push_back(static_cast<std::int32_t>(b.nsamples));
        g.out.format_code.push_back(b.format_code);
    }
    static void on_repeats(void *ctx, int, int first)
    {
        gatherer &g = of(ctx);
        --g.out.nwalks;
        g.walk = -1;
        g.out.trace_walk.back() = g.out.trace_walk[static_cast<std::size_t>(first - 1)];
    }
    static void on_string(void *ctx, int, const char *text, std::size_t length) { of(ctx).string(text, length); }
    static void on_entry(void *ctx, std::int64_t offset, std::int64_t next, const char *text, std::size_t length)
    {
        of(ctx).entry(offset, next, text, length);
    }
    static void on_taken(void *ctx, int, std::int64_t from, std::int64_t to) { of(ctx).taken(from, to); }
    static void on_refused(void *ctx, const seg2_refusal &r)
    {
        of(ctx).refused = true;
        of(ctx).why = r;
    }
};

void quiet(void *, const char *, std::size_t) {}

std::string num(long long v) { return std::to_string(v); }

// The reason for a refusal, after the path.
std::string refusal_text(const std::string &path, const seg2_refusal &r, std::int64_t size)
{
    const std::string where = r.trace == 0 ? "file descriptor strings" : "trace " + num(r.trace);
    const std::string block = path + ": the descriptor block of trace " + num(r.trace);
    switch (r.problem) {
    case seg2_problem::file_block_short:
        return path + " is too short for a SEG-2 file: " + num(size) +
               " bytes, less than its 32-byte file descriptor block.";
    case seg2_problem::reversed:
        return path + " is a SEG-2 file in the reversed byte order (its first bytes are 3A 55), "
                      "which cannot be read.";
    case seg2_problem::not_seg2:
        return path + " is not a SEG-2 file: it does not begin with the bytes 55 3A (hex).";
    case seg2_problem::too_many_traces:
        return path + ": the file descriptor block declares " + num(r.ntraces) +
               " traces, but its trace pointer sub-block of " + num(r.pointer_bytes) + " bytes holds at most " +
               num(r.pointer_bytes / 4) + ".";
    case seg2_problem::pointers_cut:
        return path + " ends inside its trace pointers: " + num(r.ntraces) + " traces need " +
               num(32LL + 4LL * r.ntraces) + " bytes, the file has " + num(size) + ".";
    case seg2_problem::no_file_strings:
        return block + " (file offset " + num(r.offset) + ") lies before the end of the trace pointer " +
               "sub-block (file offset " + num(32LL + r.pointer_bytes) +
               "), leaving no room for the file descriptor strings.";
    case seg2_problem::string_too_short:
        return path + ": " + where + ": the string at file offset " + num(r.offset) + " gives its length as " +
               num(r.length) + " bytes; a string needs at least 3.";
    case seg2_problem::string_past_space:
        return path + ": " + where + ": the string at file offset " + num(r.offset) + " gives its length as " +
               num(r.length) + " bytes, but only " + num(r.left) + " bytes of its block are left.";
    case seg2_problem::string_loops:
        return path + ": " + where + ": the string terminator size of " + num(r.terminator_size) +
               " bytes leads from the string at file offset " + num(r.offset) +
               " back to itself; the strings cannot be read.";
    case seg2_problem::block_unreadable:
        return block + " (file offset " + num(r.offset) + ")" +
               (r.offset < 0      ? " lies before the start of the file."
                : r.offset >= size ? " lies past the end of the file (" + num(size) + " bytes)."
                                   : " is cut off by the end of the file (" + num(size) + " bytes).");
    case seg2_problem::block_id:
        return block + " (file offset " + num(r.offset) + ") does not begin with the bytes 22 44 (hex).";
    case seg2_problem::block_size:
        return block + " gives its size as " + num(r.length) + " bytes, less than its own 32.";
    case seg2_problem::no_memory:
        break;
    }
    return "Cannot read " + path + ": there is not enough memory for its strings.";
}

bool is_folder(const char *path)
{
#if defined(_WIN32)
    struct _stat64 st;
    return _stat64(path, &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
#else
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

} // namespace

bool gather_seg2_header_strings(const char *path, seg2_header_strings &out)
{
    out = seg2_header_strings();
    if (is_folder(path)) {
        out.refusal = std::string("Cannot open ") + path + ": it is a folder.";
        return true;
    }
    try {
        gatherer g(out);
        seg2_visitor visitor{&g, gatherer::on_file_block, gatherer::on_trace_block, gatherer::on_string};
        visitor.repeats = gatherer::on_repeats;
        visitor.refused = gatherer::on_refused;
        visitor.entry = gatherer::on_entry;
        visitor.taken = gatherer::on_taken;
        const diag_sink sink{quiet, nullptr};
        std::int32_t ntraces = 0, nsamples = 0, error = 0;
        float dt = 0.0f;
        const std::int32_t read_flag = 0;
        seg2_walk(path, &visitor, &sink, &ntraces, &nsamples, &dt, nullptr, nullptr, &read_flag, &error);
        if (error == 0 && g.walk >= 0)
            g.end_walk();
        if (g.broken) {
            out = seg2_header_strings();
            return false;
        }
        if (error != 0) {
            const std::int64_t size = g.why.file_size;
            const std::string text = g.refused ? refusal_text(path, g.why, size)
                                               : std::string("Cannot open the file ") + path + ".";
            out = seg2_header_strings();
            out.refusal = text;
        }
        return true;
    } catch (const std::bad_alloc &) {
        out = seg2_header_strings();
        return false;
    }
}
