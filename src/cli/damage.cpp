#include "damage.h"

#include "common/seis_file.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace cli {

namespace {

std::string traces_range(int a, int b)
{
    return a == b ? "trace " + std::to_string(a) : "traces " + std::to_string(a) + "-" + std::to_string(b);
}

// A descriptor block: its bytes and the trace whose pointer holds it first.
struct block_span {
    std::int64_t start, end;
    int trace;
};

void seg2_damage(file_report &r)
{
    const std::vector<seg2_trace> &t = r.traces;
    // The first trace whose pointer holds each block; runs of traces that
    // repeat the same one are said in one line.
    std::unordered_map<std::int64_t, int> first_of;
    std::vector<block_span> blocks;
    std::vector<int> repeats(t.size(), 0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto ins = first_of.emplace(t[i].block.offset, t[i].block.trace);
        if (ins.second)
            blocks.push_back({t[i].block.offset, t[i].block.offset + t[i].block.block_size, t[i].block.trace});
        else
            repeats[i] = ins.first->second;
    }
    for (std::size_t i = 0; i < t.size();) {
        std::size_t j = i + 1;
        if (repeats[i] == 0) {
            i = j;
            continue;
        }
        while (j < t.size() && repeats[j] == repeats[i])
            ++j;
        const bool one = j - i == 1;
        r.warnings.push_back(traces_range(t[i].block.trace, t[j - 1].block.trace) + (one ? " has" : " have") +
                             " the pointer of trace " + std::to_string(repeats[i]) + " (offset " +
                             std::to_string(t[i].block.offset) + "): " + (one ? "it reads" : "they read") +
                             " the same block and samples");
        i = j;
    }

    // The samples of each block against its declared data block and the
    // other descriptor blocks (sorted by start; `reach` is the furthest end
    // of those up to each).
    std::sort(blocks.begin(), blocks.end(),
              [](const block_span &a, const block_span &b) { return a.start < b.start; });
    std::vector<std::size_t> reach(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k)
        reach[k] = k > 0 && blocks[reach[k - 1]].end >= blocks[k].end ? reach[k - 1] : k;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (repeats[i] != 0)
            continue;
        const seg2_trace_block &b = t[i].block;
        const std::int64_t bytes = std::int64_t(b.nsamples) * seg2_quarter_bytes(b.format_code) / 4;
        if (bytes <= 0)
            continue;
        const std::int64_t from = b.offset + b.block_size, to = from + bytes;
        const std::string what = "trace " + std::to_string(b.trace) + ": its " + counted(b.nsamples, "sample") +
                                 " of format code " + std::to_string(b.format_code) + " (bytes " +
                                 std::to_string(from) + " to " + std::to_string(to - 1) + ")";
        // A data block size of 0 is taken as not stated.
        if (b.data_size != 0 && bytes > std::int64_t(b.data_size))
            r.warnings.push_back(what + (b.nsamples == 1 ? " runs" : " run") + " past the data block of " +
                                 counted(b.data_size, "byte") + " that its descriptor block declares");
        const auto k = std::size_t(std::lower_bound(blocks.begin(), blocks.end(), from,
                                                    [](const block_span &s, std::int64_t v) { return s.start < v; }) -
                                   blocks.begin());
        const block_span *hit = nullptr;
        if (k > 0 && blocks[reach[k - 1]].end > from)
            hit = &blocks[reach[k - 1]];
        else if (k < blocks.size() && blocks[k].start < to)
            hit = &blocks[k];
        if (hit)
            r.warnings.push_back(what + (b.nsamples == 1 ? " runs" : " run") + " into the descriptor block of trace " + std::to_string(hit->trace) +
                                 " (bytes " + std::to_string(hit->start) + " to " + std::to_string(hit->end - 1) +
                                 ")");
    }
    if (!t.empty() && r.dt == 0.0f)
        r.warnings.push_back("the sample interval is unknown: trace 1 gives no SAMPLE_INTERVAL (the header query "
                             "answers 0)");
}

// How plausible one SU header, and the samples after it, look in a byte
// order: the count of words that few writers would store (a trace number
// past 2^24, a trace identifier, scalar, unit or time of day out of its
// range, a sample interval that is 0 or has more than three significant
// digits, samples that are mostly not finite or far from any measured
// value).  Words that are 0 say nothing either way.
struct plausibility {
    int odd = 0;
    bool dt_plausible = false;
};

bool round_dt(std::uint16_t dt)
{
    if (dt == 0)
        return false;
    unsigned v = dt;
    while (v % 10 == 0)
        v /= 10;
    return v < 1000;
}

plausibility judge_order(const std::uint8_t *h, const std::uint8_t *samples, std::size_t nsamples,
                         su_byte_order o)
{
    plausibility p;
    auto s16 = [&](int at) { return static_cast<std::int16_t>(su_load16(h + at, o)); };
    for (int at : {0, 4, 8, 12, 16, 20, 24}) {
        const std::int32_t v = static_cast<std::int32_t>(su_load32(h + at, o));
        if (v > (1 << 24) || v < -(1 << 24))
            ++p.odd;
    }
    auto range = [&](int at, int lo, int hi) {
        const int v = s16(at);
        if (v < lo || v > hi)
            ++p.odd;
    };
    range(28, -1, 100);   // trid
    range(88, 0, 4);      // counit
    range(156, 0, 2200);  // year
    range(158, 0, 366);   // day
    range(160, 0, 24);    // hour
    range(162, 0, 60);    // minute
    range(164, 0, 60);    // sec
    for (int at : {68, 70}) {  // scalel, scalco: 0 or a power of ten, signed
        const int v = std::abs(s16(at));
        if (v != 0 && v != 1 && v != 10 && v != 100 && v != 1000 && v != 10000)
            ++p.odd;
    }
    p.dt_plausible = round_dt(su_load16(h + su_dt_offset, o));
    if (!p.dt_plausible)
        ++p.odd;
    std::size_t nonzero = 0, strange = 0;
    for (std::size_t j = 0; j < nsamples; ++j) {
        const std::uint32_t u = su_load32(samples + 4 * j, o);
        float x;
        std::memcpy(&x, &u, 4);
        if (x == 0.0f)
            continue;
        ++nonzero;
        const float a = std::fabs(x);
        if (!std::isfinite(x) || a > 1e30f || a < 1e-30f)
            ++strange;
    }
    if (nonzero > 0 && 4 * strange > nonzero)
        ++p.odd;
    return p;
}

void su_damage(file_report &r)
{
    if (r.ntraces == 0) {
        if (r.size > 0)
            r.warnings.push_back("its " + std::to_string(r.size) +
                                 (r.size == 1 ? " byte is" : " bytes are") +
                                 " fewer than one 240-byte trace header: no trace is read");
        return;
    }
    const std::int64_t trace_bytes = su_header_size + 4 * std::int64_t(r.nsamples);
    const std::int64_t rest = r.size - std::int64_t(r.ntraces) * trace_bytes;
    if (rest > 0)
        r.warnings.push_back("its last " + std::to_string(rest) + (rest == 1 ? " byte" : " bytes") +
                             ", after the last whole trace (trace " + std::to_string(r.ntraces) +
                             "), are not read: fewer than a 240-byte trace header");
    if (r.ntraces != 1)
        return;
    // One trace: the byte order was told from a header that nothing else
    // confirms.
    seis_file file;
    std::uint8_t buf[su_header_size + 4 * 64];
    if (!file.open(r.path.c_str()))
        return;
    const std::uint64_t got = file.read_at(0, buf, sizeof buf);
    if (got < su_header_size)
        return;
    const std::size_t n = static_cast<std::size_t>((got - su_header_size) / 4);
    const su_byte_order other = r.order == su_byte_order::little ? su_byte_order::big : su_byte_order::little;
    const plausibility taken = judge_order(buf, buf + su_header_size, n, r.order);
    const plausibility swapped = judge_order(buf, buf + su_header_size, n, other);
    if (taken.odd < 2 || swapped.odd > 0 || !swapped.dt_plausible)
        return;
    auto name = [](su_byte_order o) { return o == su_byte_order::little ? "little-endian" : "big-endian"; };
    auto words = [&](su_byte_order o) {
        return "ns " + std::to_string(su_load16(buf + su_ns_offset, o)) + ", dt " +
               std::to_string(su_load16(buf + su_dt_offset, o));
    };
    r.warnings.push_back(std::string("the header of its one trace reads as ") + name(other) + " (" + words(other) +
                         "), while it is read " + name(r.order) + " (" + words(r.order) +
                         "): its samples may be read in the wrong byte order");
}

// A file given to the SU reader whose first bytes are SEG-2's block id.
void seg2_read_as_su(file_report &r)
{
    seis_file file;
    std::uint8_t id[2];
    if (!file.open(r.path.c_str()) || file.read_at(0, id, 2) != 2)
        return;
    const unsigned v = unsigned(id[0]) | unsigned(id[1]) << 8;
    if (v == 0x3A55 || v == 0x553A)
        r.warnings_first.push_back(std::string("it is a SEG-2 file") +
                                   (v == 0x553A ? " (in the reversed byte order)" : "") +
                                   ", read by the SU reader as --format su asks");
}

} // namespace

void look_for_damage(file_report &r)
{
    r.warnings_first.clear();
    r.warnings.clear();
    if (r.kind == file_kind::su)
        seg2_read_as_su(r);
    if (!r.query.run || r.query.error != 0)
        return;
    if (r.kind == file_kind::seg2)
        seg2_damage(r);
    else if (r.kind == file_kind::su)
        su_damage(r);
}

bool interval_known(const file_report &r) { return !(r.is_seg2() && r.dt == 0.0f && !r.traces.empty()); }

} // namespace cli
