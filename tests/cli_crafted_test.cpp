// seisio headers of crafted SEG-2 files: many pointers sharing a few
// blocks, blocks that lie inside each other's strings (enough of them that
// the program prints from walks of the file instead of keeping every
// trace's strings), both at once, and a walk refused part way.  What it
// prints is held to what a walk of the file's bytes written here gives:
// every trace's strings, CSV cells the last value of each keyword.
#include "cli_run.h"
#include "seg2_crafted.h"
#include "test_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace cli_run;

// The strings of each trace the walk reports, from the file's bytes: each
// trace's run of entries from its block's strings on (T = 1), up to L = 0
// or the end of its space; an entry whose text would pass the space's end
// stops the walk after that trace (`refused`).  Pointers that repeat an
// offset share the run found for it (`of`: by trace, into `runs`).
struct walked {
    std::vector<std::vector<std::string>> runs;
    std::vector<std::size_t> of;
    bool refused = false;
    const std::vector<std::string> &strings(std::size_t trace) const { return runs[of[trace]]; }
};

walked walk_bytes(const seg2c::made &m)
{
    const auto &d = m.data;
    auto le16 = [&](std::size_t at) { return unsigned(d[at]) | unsigned(d[at + 1]) << 8; };
    walked w;
    std::map<std::size_t, std::size_t> seen;
    for (std::size_t o : m.pointers) {
        const auto it = seen.find(o);
        if (it != seen.end()) {
            w.of.push_back(it->second);
            continue;
        }
        seen[o] = w.runs.size();
        w.of.push_back(w.runs.size());
        w.runs.emplace_back();
        const std::size_t end = o + le16(o + 2);
        for (std::size_t pos = o + 32; pos + 2 <= std::min(end, d.size());) {
            const unsigned L = le16(pos);
            if (L == 0)
                break;
            if (pos + L - 1 > end) {
                w.refused = true;
                return w;
            }
            std::string text;
            for (std::size_t k = pos + 2; k < pos + L - 1 && k < d.size() && d[k]; ++k)
                text += char(d[k]);
            w.runs.back().push_back(text);
            pos += L;  // L - 1 + T
        }
    }
    return w;
}

std::string csv_field(const std::string &s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

void split(const std::string &s, std::string *keyword, std::string *value)
{
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    std::size_t start = end;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    *keyword = s.substr(0, end);
    *value = s.substr(start);
}

// The CSV of every keyword column, or of the keys' columns.
std::string expected_csv(const walked &w, std::uint32_t nsamples, const std::vector<std::string> *keys = nullptr)
{
    std::vector<std::string> names;
    std::map<std::string, std::size_t> column;
    std::vector<std::string> cells_of_run;  // each run's cells after the trace fields
    for (const auto &run : w.runs)
        for (const auto &s : run) {
            std::string k, v;
            split(s, &k, &v);
            if (column.emplace(k, names.size()).second) names.push_back(k);
        }
    std::vector<std::size_t> picked;
    for (std::size_t c = 0; c < names.size(); ++c) picked.push_back(c);
    if (keys) {
        picked.clear();
        for (const auto &k : *keys) picked.push_back(column.count(k) ? column[k] : names.size());
    }
    for (const auto &run : w.runs) {
        std::vector<std::string> cells(names.size());
        for (const auto &s : run) {
            std::string k, v;
            split(s, &k, &v);
            cells[column[k]] = v;
        }
        std::string line;
        for (std::size_t c : picked) line += "," + (c < cells.size() ? csv_field(cells[c]) : std::string());
        cells_of_run.push_back(line + "\n");
    }
    std::string csv = "trace,samples,format_code";
    for (std::size_t i = 0; i < picked.size(); ++i) csv += "," + csv_field(keys ? (*keys)[i] : names[picked[i]]);
    csv += "\n";
    for (std::size_t i = 0; i < w.of.size(); ++i)
        csv += std::to_string(i + 1) + "," + std::to_string(nsamples) + ",4" + cells_of_run[w.of[i]];
    return csv;
}


struct crafted_case {
    const char *name;
    seg2c::made file;
    std::uint32_t nsamples;
    bool json;  // the JSON too (the full-size shared file's lists 357 million strings)
};

seg2c::made shared(int ntraces, int blocks, int block_size, std::vector<std::string> texts)
{
    seg2c::shape s;
    s.ntraces = ntraces;
    s.blocks = blocks;
    s.block_size = block_size;
    s.texts = std::move(texts);
    return seg2c::shared_blocks(s);
}

seg2c::made overlapping(int ntraces, int blocks, int entries, int short_block = -1)
{
    seg2c::overlap_shape s;
    s.ntraces = ntraces;
    s.blocks = blocks;
    s.space_entries = entries;
    s.tail_entries = entries;
    s.short_block = short_block;
    s.texts = {"K 1", "L a,b", "K 3", "Q \"q\""};
    return seg2c::overlapping_blocks(s);
}

TEST(HeadersCrafted, EveryTraceItsStringsWhateverTheBlocksShare)
{
    const std::vector<crafted_case> cases = {
        // One block for all 16,383 pointers, 21,844 empty entries: 131 KB.
        {"one_block_for_every_pointer", seg2c::shared_blocks(seg2c::shape{}), 0, false},
        {"one_small_block_for_every_pointer", shared(16383, 1, 128, {}), 0, true},
        {"three_blocks_in_turn", shared(40, 3, 600, {"CHANNEL_NUMBER 1", "DELAY 0.5", "A", "B x,y", "CHANNEL_NUMBER 7"}), 0, true},
        // Blocks inside each other's strings: 400 traces of 1000 strings
        // each, more than the program keeps for a file of 49 KB.
        {"overlapping_blocks", overlapping(400, 400, 1000), 0, true},
        {"overlapping_blocks_each_twice", overlapping(800, 400, 1000), 0, true},
        {"overlapping_blocks_refused_part_way", overlapping(400, 400, 1000, 299), 0, true},
        {"few_overlapping_blocks_each_thrice", overlapping(300, 100, 200), 0, true},
    };
    for (const crafted_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ts::write_file(std::string(c.name) + ".sg2", c.file.data);
        const walked traces = walk_bytes(c.file);
        const bool refused = traces.refused;
        const library_calls lib = call_library(path, true);
        ASSERT_EQ(lib.query_rc, refused ? 1 : 0);

        const run_result csv = seisio({"headers", path});
        EXPECT_EQ(csv.status, refused ? 1 : 0);
        EXPECT_TRUE(csv.out == expected_csv(traces, c.nsamples)) << csv.out.substr(0, 500);
        EXPECT_EQ(csv.err, lib.query_err);
        const std::vector<std::string> keys = {"Q", "NONE", "K", "Q"};
        const run_result picked = seisio({"headers", "--keys", "Q,NONE,K,Q", path});
        EXPECT_EQ(picked.status, refused ? 1 : 0);
        EXPECT_TRUE(picked.out == expected_csv(traces, c.nsamples, &keys)) << picked.out.substr(0, 500);
        if (!c.json) {
            std::remove(path.c_str());
            continue;
        }
        const run_result js = seisio({"headers", "--json", path});
        EXPECT_EQ(js.status, refused ? 1 : 0);
        const json doc = parse(js.out);
        EXPECT_EQ(doc["file_strings"], json::array());
        ASSERT_EQ(doc["trace_headers"].size(), traces.of.size());
        for (std::size_t i = 0; i < traces.of.size(); ++i) {
            const json &t = doc["trace_headers"][i];
            json strings = json::array();
            for (const auto &s : traces.strings(i)) strings.push_back(utf8(s));
            ASSERT_EQ(t["trace"], i + 1);
            ASSERT_EQ(t["samples"], c.nsamples);
            ASSERT_EQ(t["format_code"], 4);
            ASSERT_EQ(t["strings"], strings) << "trace " << i + 1;
        }
        EXPECT_EQ(doc["traces"], c.file.pointers.size());
        EXPECT_EQ(joined_lines(doc["problems"]), lib.query_err);
        std::remove(path.c_str());
    }
}

} // namespace
