// Crafted SEG-2 files whose trace descriptor blocks share bytes: pointers
// that repeat a few blocks' offsets, blocks that lie inside each other's
// strings, a run that leads back to itself.  The library reads them with
// the results it always gave them, and the runs it takes through its memo
// agree with the entry-by-entry walk.
#include "seg2/seg2_walk.h"
#include "seg2_crafted.h"
#include "test_support.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using seg2w::bytes;

std::string offset_text(std::size_t at) { return std::to_string(at); }

// The calling order of a host through the entry points: the header query,
// then, when it succeeded, the trace read into nsamples x ntraces floats.
struct outcome {
    ts::header_call query;
    ts::traces_call read;
};

outcome run_entry_points(const std::string &path)
{
    outcome o;
    o.query = ts::header(idl_read_seg2_header, path);
    if (o.query.rc == 0) {
        const std::size_t n = std::size_t(o.query.ntraces) * std::size_t(o.query.nsamples);
        o.read = ts::traces(idl_read_seg2_traces, path, o.query.ntraces, o.query.nsamples, n);
    }
    return o;
}

struct crafted_case {
    const char *name;
    std::function<seg2c::made()> make;
    int rc;
    std::int32_t ntraces, nsamples;
    float dt;
    // The query's standard error; @B<k>@ stands for block k's offset + 32
    // + the number after it: "@B5+306@".
    std::string err;
};

void PrintTo(const crafted_case &c, std::ostream *os) { *os << c.name; }

std::string expand(std::string s, const seg2c::made &m)
{
    for (std::size_t at; (at = s.find("@B")) != std::string::npos;) {
        const std::size_t plus = s.find('+', at), end = s.find('@', at + 2);
        const std::size_t k = std::stoul(s.substr(at + 2, plus - at - 2));
        const std::size_t add = std::stoul(s.substr(plus + 1, end - plus - 1));
        s.replace(at, end + 1 - at, offset_text(m.block_offsets[k] + add));
    }
    return s;
}

seg2c::shape shared(int blocks, int block_size, std::uint32_t nsamples, std::vector<std::string> texts = {})
{
    seg2c::shape s;
    s.blocks = blocks;
    s.block_size = block_size;
    s.nsamples = nsamples;
    s.texts = std::move(texts);
    return s;
}

seg2c::overlap_shape overlap(int ntraces, int blocks, int space_entries, int tail_entries,
                             std::vector<std::string> texts = {}, int short_block = -1)
{
    seg2c::overlap_shape s;
    s.ntraces = ntraces;
    s.blocks = blocks;
    s.space_entries = space_entries;
    s.tail_entries = tail_entries;
    s.texts = std::move(texts);
    s.short_block = short_block;
    return s;
}

class Seg2Crafted : public ::testing::TestWithParam<crafted_case> {};

TEST_P(Seg2Crafted, GivesWhatItAlwaysGave)
{
    const crafted_case &c = GetParam();
    const seg2c::made m = c.make();
    const outcome o = run_entry_points(ts::write_file("crafted.sg2", m.data));
    EXPECT_EQ(o.query.rc, c.rc);
    EXPECT_EQ(o.query.err, expand(c.err, m));
    if (c.rc != 0)
        return;
    EXPECT_EQ(o.query.ntraces, c.ntraces);
    EXPECT_EQ(o.query.nsamples, c.nsamples);
    EXPECT_EQ(ts::bits(o.query.dt), ts::bits(c.dt));
    EXPECT_EQ(o.read.rc, 0);
    EXPECT_EQ(o.read.err, o.query.err);  // the consistency lines come again
    EXPECT_TRUE(o.read.guards_intact);
    // Trace i holds the samples of block i mod K: 1.0f and a little, by
    // block and sample, as shared_blocks writes them.
    for (std::size_t i = 0; i < std::size_t(c.ntraces) && c.nsamples > 0; ++i)
        for (std::size_t s = 0; s < std::size_t(c.nsamples); ++s) {
            const std::uint32_t want = 0x3F800000u + std::uint32_t(i % m.block_offsets.size()) * 0x10000u + std::uint32_t(s);
            ASSERT_EQ(ts::bits(o.read.data[i * std::size_t(c.nsamples) + s]), want) << "trace " << i + 1;
        }
}

const std::string delays_differ = "ERROR: The time delays for traces ";

INSTANTIATE_TEST_SUITE_P(
    Family, Seg2Crafted,
    ::testing::Values(
        // 16383 pointers at one block of 64 KiB of empty entries: 131 KB.
        crafted_case{"one_shared_block", [] { return seg2c::shared_blocks(shared(1, 65535, 0)); }, 0, 16383, 0, 0.0f, ""},
        crafted_case{"sixteen_shared_blocks_with_samples",
                     [] { return seg2c::shared_blocks(shared(16, 65535, 3, {"SAMPLE_INTERVAL 0.001", "", "DELAY 0.5"})); },
                     0, 16383, 3, 0.001f, ""},
        crafted_case{"128_shared_blocks",
                     [] { return seg2c::shared_blocks(shared(128, 4096, 1, {"", "SAMPLE_INTERVAL 0.004"})); },
                     0, 16383, 1, 0.004f, ""},
        // Each block's descriptor fills an entry of the one before; every
        // run ends on its own entry.
        crafted_case{"16383_overlapping_blocks", [] { return seg2c::overlapping_blocks({}); }, 0, 16383, 0, 0.0f, ""},
        // Five blocks whose runs end at entries 5 to 9 of the chain; the
        // entries after the blocks hold "DELAY 1", "DELAY 2", "DELAY 3" in
        // turn, so the last one each run takes differs from its neighbours'.
        crafted_case{"overlapping_blocks_take_their_own_last_keyword",
                     [] { return seg2c::overlapping_blocks(overlap(5, 5, 6, 6, {"DELAY 1", "DELAY 2", "DELAY 3"})); },
                     0, 5, 0, 0.0f,
                     delays_differ + "  1 and   2 differ.\n" + delays_differ + "  2 and   3 differ.\n" +
                         delays_differ + "  3 and   4 differ.\n" + delays_differ + "  4 and   5 differ.\n"},
        // Block 6's space two bytes short: its last entry reaches past it.
        crafted_case{"overlapping_block_cut_short",
                     [] { return seg2c::overlapping_blocks(overlap(40, 40, 10, 10, {}, 5)); }, 1, 0, 0, 0.0f,
                     "Trace   6: the string at file offset @B5+338@ gives its length as 34 bytes, but only 32 bytes of "
                     "its block are left.\n"},
        crafted_case{"run_that_loops_back", [] { return seg2c::looping_run(); }, 1, 0, 0, 0.0f,
                     "Trace   1: the string terminator size of -2 bytes leads from the string at file offset @B0+32@ "
                     "back to itself; the strings cannot be read.\n"}),
    [](const ::testing::TestParamInfo<crafted_case> &info) { return std::string(info.param.name); });

// The walk as the library's routines make it (no visitor: repeated blocks
// and the memo) and as a visitor of every string makes it (each entry read
// in turn): the same outputs, messages and samples.
struct walk_result {
    std::int32_t error = -7, ntraces = -7, nsamples = -7, read_error = -7;
    std::uint32_t dt = 0;
    std::vector<std::string> lines, read_lines;
    std::vector<float> data;
    bool operator==(const walk_result &o) const
    {
        return error == o.error && ntraces == o.ntraces && nsamples == o.nsamples && dt == o.dt && lines == o.lines &&
               read_error == o.read_error && read_lines == o.read_lines &&
               std::equal(data.begin(), data.end(), o.data.begin(), o.data.end(),
                          [](float a, float b) { return ts::bits(a) == ts::bits(b); });
    }
};

void take_line(void *ctx, const char *text, std::size_t length)
{
    static_cast<std::vector<std::string> *>(ctx)->emplace_back(text, length);
}

walk_result walk(const std::string &path, bool every_string)
{
    walk_result r;
    const seg2_visitor visitor{nullptr, nullptr, nullptr, [](void *, int, const char *, std::size_t) {}};
    const seg2_visitor *v = every_string ? &visitor : nullptr;
    diag_sink sink{take_line, &r.lines};
    float dt = -7.0f;
    const std::int32_t query = 0, read = 1;
    seg2_walk(path.c_str(), v, &sink, &r.ntraces, &r.nsamples, &dt, nullptr, nullptr, &query, &r.error);
    r.dt = ts::bits(dt);
    if (r.error != 0)
        return r;
    std::int64_t n = std::int64_t(r.ntraces) * r.nsamples;
    r.data.assign(std::size_t(n), ts::fill);
    sink.ctx = &r.read_lines;
    std::int32_t nt = 0, ns = 0;
    seg2_walk(path.c_str(), v, &sink, &nt, &ns, &dt, r.data.data(), &n, &read, &r.read_error);
    return r;
}

TEST(Seg2CraftedMemo, AgreesWithTheEntryByEntryWalk)
{
    const std::vector<std::string> keywords = {"DELAY 1", "SAMPLE_INTERVAL 0.002", "STACK 2", "DESCALING_FACTOR 0.5",
                                               "DELAY 2", "", "STACKING 3", "DESCALING_FACTOR 4"};
    std::vector<std::pair<std::string, seg2c::made>> files;
    for (int space : {1, 7, 40}) {
        auto s = overlap(300, 60, space, 45, keywords);
        s.nsamples = 2;
        files.emplace_back("overlap_" + std::to_string(space), seg2c::overlapping_blocks(s));
    }
    files.emplace_back("overlap_cut", seg2c::overlapping_blocks(overlap(200, 50, 30, 30, keywords, 33)));
    for (std::int8_t T : {0, 1, 2}) {
        auto s = shared(3, 3000, 2, keywords);
        s.ntraces = 30;
        s.terminator = T;
        files.emplace_back("shared_T" + std::to_string(T), seg2c::shared_blocks(s));
    }
    for (int run : {2, 3}) {
        seg2c::two_apart_shape s;
        s.ntraces = 300;
        s.run = run;
        s.texts = keywords;
        files.emplace_back("two_apart_" + std::to_string(run), seg2c::two_apart_blocks(s));
    }
    std::mt19937 rng(19);
    for (auto &[name, m] : files) {
        // The pointers as made, backwards and shuffled: runs meet earlier
        // runs from either side.
        for (int order = 0; order < 3; ++order) {
            std::vector<std::size_t> p = m.pointers;
            if (order == 1) std::reverse(p.begin(), p.end());
            if (order == 2) std::shuffle(p.begin(), p.end(), rng);
            for (std::size_t i = 0; i < p.size(); ++i)
                seg2w::put32(m.data, 32 + 4 * i, std::uint32_t(p[i]));
            const std::string path = ts::write_file(name + ".sg2", m.data);
            const walk_result memo = walk(path, false), each = walk(path, true);
            EXPECT_TRUE(memo == each) << name << ", order " << order;
            EXPECT_EQ(memo.lines, each.lines) << name << ", order " << order;
        }
    }
}

// What a host that words its own messages and takes each trace's strings
// hears: with `entry` and `taken`, runs over shared bytes come as pieces of
// the chain, which must give every trace the strings a visitor of every
// string hears, in order; and a refused file names its problem.
struct heard {
    std::vector<std::vector<std::string>> strings;   // per trace, from 1; [0]: file strings
    std::map<std::int64_t, std::pair<std::int64_t, std::string>> chain;   // offset -> next, text
    bool broken = false;
    std::vector<seg2_refusal> refusals;

    std::vector<std::string> &now() { return strings.back(); }
    static heard &of(void *ctx) { return *static_cast<heard *>(ctx); }
    static void trace_block(void *ctx, const seg2_trace_block &) { of(ctx).strings.emplace_back(); }
    static void string(void *ctx, int, const char *t, std::size_t n) { of(ctx).now().emplace_back(t, n); }
    static void entry(void *ctx, std::int64_t at, std::int64_t next, const char *t, std::size_t n)
    {
        of(ctx).chain.emplace(at, std::make_pair(next, std::string(t, n)));
    }
    static void taken(void *ctx, int, std::int64_t from, std::int64_t to)
    {
        heard &h = of(ctx);
        for (std::int64_t at = from; at < to;) {
            const auto e = h.chain.find(at);
            if (e == h.chain.end()) {
                h.broken = true;
                return;
            }
            h.now().push_back(e->second.second);
            at = e->second.first;
        }
    }
    static void refused(void *ctx, const seg2_refusal &r) { of(ctx).refusals.push_back(r); }
};

heard hear(const std::string &path, bool pieces, std::vector<std::string> *lines)
{
    heard h;
    h.strings.emplace_back();
    seg2_visitor v{&h, nullptr, heard::trace_block, heard::string};
    v.refused = heard::refused;
    if (pieces) {
        v.entry = heard::entry;
        v.taken = heard::taken;
    }
    diag_sink sink{take_line, lines};
    std::int32_t error = 0, nt = 0, ns = 0;
    float dt = 0.0f;
    const std::int32_t query = 0;
    seg2_walk(path.c_str(), &v, &sink, &nt, &ns, &dt, nullptr, nullptr, &query, &error);
    EXPECT_EQ(error != 0, h.refusals.size() == 1) << path;
    return h;
}

TEST(Seg2CraftedPieces, GiveEveryTraceTheStringsOfItsRun)
{
    const std::vector<std::string> keywords = {"DELAY 1", "X 2", "", "NOTE a b", "X 3"};
    std::vector<std::pair<std::string, seg2c::made>> files;
    for (int space : {1, 7, 40})
        files.emplace_back("pieces_overlap_" + std::to_string(space),
                           seg2c::overlapping_blocks(overlap(300, 60, space, 45, keywords)));
    auto s = shared(3, 3000, 2, keywords);
    s.ntraces = 30;
    files.emplace_back("pieces_shared", seg2c::shared_blocks(s));
    std::mt19937 rng(23);
    for (auto &[name, m] : files) {
        for (int order = 0; order < 3; ++order) {
            std::vector<std::size_t> p = m.pointers;
            if (order == 1) std::reverse(p.begin(), p.end());
            if (order == 2) std::shuffle(p.begin(), p.end(), rng);
            for (std::size_t i = 0; i < p.size(); ++i)
                seg2w::put32(m.data, 32 + 4 * i, std::uint32_t(p[i]));
            const std::string path = ts::write_file(name + ".sg2", m.data);
            std::vector<std::string> lines_pieces, lines_each;
            const heard pieces = hear(path, true, &lines_pieces), each = hear(path, false, &lines_each);
            EXPECT_FALSE(pieces.broken) << name << ", order " << order;
            EXPECT_TRUE(pieces.strings == each.strings) << name << ", order " << order;
            // (Blocks of one entry a space share no bytes of their spaces.)
            if (name.find("overlap") != std::string::npos && name != "pieces_overlap_1") {
                EXPECT_FALSE(pieces.chain.empty()) << name << ": no run came as pieces";
            }
            EXPECT_EQ(lines_pieces, lines_each) << name << ", order " << order;
        }
    }
    // A block whose space ends inside the chain: both ways name the entry
    // that reaches past it, as the message does.
    const seg2c::made cut = seg2c::overlapping_blocks(overlap(200, 50, 30, 30, keywords, 33));
    const std::string path = ts::write_file("pieces_cut.sg2", cut.data);
    for (bool pieces : {true, false}) {
        std::vector<std::string> lines;
        const heard h = hear(path, pieces, &lines);
        ASSERT_EQ(h.refusals.size(), 1u);
        const seg2_refusal &r = h.refusals[0];
        EXPECT_EQ(r.problem, seg2_problem::string_past_space);
        EXPECT_EQ(r.trace, 34);
        EXPECT_EQ(r.length, 34);
        EXPECT_EQ(r.left, 32);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("file offset " + std::to_string(r.offset) + " gives its length as 34"),
                  std::string::npos) << lines[0];
    }
}

} // namespace
