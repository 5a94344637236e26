#include "convert.h"

#include "paths.h"
#include "report.h"
#include "seg2_su_words.h"
#include "su/su_header_words.h"
#include "su_output.h"
#include "text_out.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr int exit_ok = 0, exit_failed = 1;
constexpr std::uint32_t most_samples = 65535;  // ns is 16 bits
constexpr int most_places = 4;                 // scalco and scalel -10000

constexpr bool same_name(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

constexpr int word_at(const char *name)
{
    for (const su_header_word &w : su_header_words)
        if (same_name(w.name, name))
            return w.offset;
    return -1;
}

// A file to convert, as named or found in a folder, and what its header
// query told of it.
struct input {
    std::string path;
    bool in_folder = false;
    bool skipped = false;         // of another kind, found in a folder
    bool seg2 = false;
    su_byte_order order = su_byte_order::little;
    std::int32_t ntraces = 0;
    std::uint32_t su_ns = 0;      // SU: every trace's sample count
    std::size_t first_words = 0;  // SEG-2: its traces' words from here
};

struct plan {
    std::vector<input> inputs;
    std::vector<std::string> skipped;
    std::vector<seg2_trace_words> words;  // every SEG-2 trace's
    std::vector<std::string> problems;    // lines for the summary
    std::uint64_t traces = 0;
    std::uint32_t ns = 0;                 // the longest trace's
    std::string longest;                  // where it is
    std::uint16_t dt = 0;                 // microseconds
    std::string dt_from;                  // where the first interval was found
    int coord_places = 0, elev_places = 0;
    std::uint64_t padded = 0;
};

void say(const std::string &line) { std::fprintf(stderr, "seisio convert: %s\n", line.c_str()); }

// The lines of both calls, those of the SEG-2 trace read that repeat the
// header query's said once (as check says them).
std::vector<std::string> library_lines(const file_report &r)
{
    std::vector<std::string> lines = r.query.lines;
    for (const std::string &line : r.read.lines)
        if (std::find(r.query.lines.begin(), r.query.lines.end(), line) == r.query.lines.end())
            lines.push_back(line);
    return lines;
}

bool refuse_unread(const file_report &r)
{
    if (!r.seismic()) {
        say(r.path + ": " + r.error);
        return false;
    }
    for (const std::string &line : library_lines(r))
        say(r.path + ": " + line);
    say(r.path + " cannot be read; nothing written");
    return false;
}

// The files of the command line: each named file, and each folder's files
// in natural order of their names (its subfolders are not entered).
bool list_inputs(const std::vector<std::string> &paths, std::vector<input> &out)
{
    for (const std::string &p : paths) {
        if (!is_folder(p)) {
            input in;
            in.path = p;
            out.push_back(in);
            continue;
        }
        std::error_code ec;
        std::vector<std::pair<std::string, std::string>> found;  // name, path
        for (fs::directory_iterator it(to_fs_path(p), ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ec2;
            if (!it->is_regular_file(ec2))
                continue;
            std::pair<std::string, std::string> f;
            if (!from_fs_path(it->path().filename(), &f.first) || !from_fs_path(it->path(), &f.second)) {
                say(p + ": a file's name in it cannot be given in the system's code page");
                return false;
            }
            found.push_back(std::move(f));
        }
        if (ec) {
            say(p + ": cannot read the folder: " + ec.message());
            return false;
        }
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return natural_less(a.first, b.first); });
        for (auto &f : found) {
            input in;
            in.path = std::move(f.second);
            in.in_folder = true;
            out.push_back(std::move(in));
        }
    }
    return true;
}

std::string micro(std::uint16_t dt) { return std::to_string(dt) + " microseconds"; }

// One interval for every trace: the first found, and each other against it.
bool same_interval(plan &p, std::uint16_t dt, const std::string &where)
{
    if (p.dt_from.empty()) {
        p.dt = dt;
        p.dt_from = where;
        return true;
    }
    if (dt == p.dt)
        return true;
    say("the sample interval of " + where + " (" + micro(dt) + ") differs from that of " + p.dt_from + " (" +
        micro(p.dt) + "); an SU file has one interval for all its traces; nothing written");
    return false;
}

bool interval_of(const seg2_trace_words &w, const std::string &where)
{
    switch (w.interval) {
    case interval_state::ok: return true;
    case interval_state::missing: say(where + " has no SAMPLE_INTERVAL, so no dt to give; nothing written"); break;
    case interval_state::unparsable: say(where + ": its SAMPLE_INTERVAL does not parse; nothing written"); break;
    case interval_state::out_of_range:
        say(where + ": its SAMPLE_INTERVAL is not from 1 to 65,535 microseconds, which dt holds; nothing written");
        break;
    case interval_state::not_whole:
        say(where + ": its SAMPLE_INTERVAL is not a whole number of microseconds, which dt holds; nothing written");
        break;
    }
    return false;
}

void longest(plan &p, std::uint32_t ns, const std::string &where)
{
    if (ns > p.ns || p.longest.empty()) {
        p.ns = ns;
        p.longest = where;
    }
}

// The first pass: every input's header query, its traces' words, the
// output's sample count, interval and scalars.  Nothing is written.
bool make_plan(plan &p, const std::string &output)
{
    array_buffer array;
    std::int32_t position = 0;
    for (input &in : p.inputs) {
        if (same_file(in.path, output)) {
            say(output + " is one of the inputs (" + in.path + "); nothing written");
            return false;
        }
        file_report r;
        inspect_options options;
        options.trace_read = false;
        inspect(in.path, options, array, r);
        if (!r.seismic() && in.in_folder && r.kind == file_kind::not_seismic) {
            p.skipped.push_back(in.path);
            in.skipped = true;
            continue;
        }
        if (!r.read_ok())
            return refuse_unread(r);
        ++position;
        in.seg2 = r.is_seg2();
        in.order = r.order;
        in.ntraces = r.ntraces;
        if (in.seg2) {
            in.first_words = p.words.size();
            seg2_words(r, position, p.words, p.problems);
            for (std::size_t i = in.first_words; i < p.words.size(); ++i) {
                const seg2_trace_words &w = p.words[i];
                const std::string where = in.path + " trace " + std::to_string(w.tracr);
                if (!interval_of(w, where) || !same_interval(p, w.dt, where))
                    return false;
                longest(p, w.ns, where);
            }
            in.ntraces = static_cast<std::int32_t>(p.words.size() - in.first_words);
        } else if (r.ntraces > 0) {
            in.su_ns = static_cast<std::uint32_t>(r.nsamples);
            if (!same_interval(p, su_load16(r.su_header(0) + su_dt_offset, r.order), in.path))
                return false;
            longest(p, in.su_ns, in.path);
        }
        p.traces += static_cast<std::uint64_t>(in.ntraces);
    }
    p.inputs.erase(std::remove_if(p.inputs.begin(), p.inputs.end(), [](const input &in) { return in.skipped; }),
                   p.inputs.end());
    if (p.traces == 0) {
        say("the inputs hold no traces; nothing written");
        return false;
    }
    if (p.ns > most_samples) {
        say(p.longest + " has " + std::to_string(p.ns) +
            " samples; an SU trace holds at most 65,535; nothing written");
        return false;
    }
    if (p.traces > 0x7fffffff) {
        say("the inputs hold more traces than tracl counts; nothing written");
        return false;
    }
    return true;
}

// The decimals of scalco or scalel for the coordinates a to d of every
// SEG-2 trace: as many as the most any of them is written with, but at
// most four and only as many as let every one fit its 32-bit word.
int places_for(plan &p, coord_index a, coord_index b, coord_index c, coord_index d, const char *what,
               const char *word)
{
    const coord_index which[4] = {a, b, c, d};
    int most = 0;
    for (const seg2_trace_words &w : p.words)
        for (coord_index k : which)
            if (w.have & (1u << k))
                most = std::max(most, w.coords[k].places);
    int places = std::min(most, most_places);
    auto fit = [&](int n) {
        std::int32_t v;
        for (const seg2_trace_words &w : p.words)
            for (coord_index k : which)
                if ((w.have & (1u << k)) && !scaled_int32(w.coords[k], n, &v))
                    return false;
        return true;
    };
    while (places > 0 && !fit(places))
        --places;
    if (places < most)
        p.problems.push_back(std::string(what) + " are written with up to " + std::to_string(most) +
                             " decimals; they are stored with " + std::to_string(places) + " (" + word + " " +
                             (places ? "-1" + std::string(std::size_t(places), '0') : "1") +
                             "), the rest rounded");
    if (!fit(0))
        p.problems.push_back(std::string(what) + ": a value does not fit a 32-bit word; its word is left 0");
    return places;
}

std::int16_t scalar(int places)
{
    std::int16_t s = 1;
    for (int k = 0; k < places; ++k)
        s = static_cast<std::int16_t>(s * 10);
    return places ? static_cast<std::int16_t>(-s) : std::int16_t(1);
}

// The lines that say which traces are padded, and with how many zeros.
void padding_lines(plan &p)
{
    std::uint64_t tracl = 1;
    for (const input &in : p.inputs) {
        std::int32_t i = 0;
        while (i < in.ntraces) {
            const std::uint32_t ns = in.seg2 ? p.words[in.first_words + std::size_t(i)].ns : in.su_ns;
            std::int32_t j = i + 1;
            while (j < in.ntraces && (in.seg2 ? p.words[in.first_words + std::size_t(j)].ns : in.su_ns) == ns)
                ++j;
            if (ns < p.ns) {
                const std::string range = j - i == 1 ? "trace " + std::to_string(i + 1)
                                                      : "traces " + std::to_string(i + 1) + "-" + std::to_string(j);
                const std::string out = j - i == 1 ? "output trace " + std::to_string(tracl + std::uint64_t(i))
                                                    : "output traces " + std::to_string(tracl + std::uint64_t(i)) +
                                                          "-" + std::to_string(tracl + std::uint64_t(j) - 1);
                p.problems.push_back(in.path + " " + range + " (" + out + "): " + std::to_string(ns) +
                                     " samples, padded with " + std::to_string(p.ns - ns) + " zeros to " +
                                     std::to_string(p.ns));
                p.padded += std::uint64_t(j - i);
            }
            i = j;
        }
        tracl += std::uint64_t(in.ntraces);
    }
}

void seg2_header(std::uint8_t *h, const seg2_trace_words &w, std::uint32_t tracl, const plan &p, su_byte_order o)
{
    std::memset(h, 0, su_header_size);
    auto put32 = [&](int at, std::int32_t v) { su_store32(h + at, static_cast<std::uint32_t>(v), o); };
    auto put16 = [&](int at, std::int32_t v) { su_store16(h + at, static_cast<std::uint16_t>(v), o); };
    auto coord = [&](int at, coord_index k, int places) {
        std::int32_t v = 0;
        if ((w.have & (1u << k)) && scaled_int32(w.coords[k], places, &v))
            put32(at, v);
    };
    put32(word_at("tracl"), static_cast<std::int32_t>(tracl));
    put32(word_at("tracr"), w.tracr);
    put32(word_at("fldr"), w.fldr);
    put32(word_at("tracf"), w.tracf);
    put16(word_at("trid"), 1);
    put32(word_at("offset"), w.offset);
    coord(word_at("gelev"), c_gelev, p.elev_places);
    coord(word_at("selev"), c_selev, p.elev_places);
    put16(word_at("scalel"), scalar(p.elev_places));
    put16(word_at("scalco"), scalar(p.coord_places));
    coord(word_at("sx"), c_sx, p.coord_places);
    coord(word_at("sy"), c_sy, p.coord_places);
    coord(word_at("gx"), c_gx, p.coord_places);
    coord(word_at("gy"), c_gy, p.coord_places);
    put16(word_at("counit"), 1);
    put16(word_at("delrt"), w.delrt);
    put16(su_ns_offset, static_cast<std::int32_t>(p.ns));
    put16(su_dt_offset, p.dt);
    put16(word_at("year"), w.year);
    put16(word_at("day"), w.day);
    put16(word_at("hour"), w.hour);
    put16(word_at("minute"), w.minute);
    put16(word_at("sec"), w.sec);
}

// The second pass: every input read as check reads it, its traces written.
bool write_traces(plan &p, su_output &out, su_byte_order order)
{
    array_buffer array;
    std::uint32_t tracl = 1;
    std::uint8_t h[su_header_size];
    std::string error;
    for (const input &in : p.inputs) {
        file_report r;
        inspect_options options;
        options.keep_headers = !in.seg2;
        options.keep_array = true;
        inspect(in.path, options, array, r);
        if (!r.read_ok()) {
            array.done();
            return refuse_unread(r);
        }
        bool same = r.is_seg2() == in.seg2 && (in.seg2 ? r.traces.size() == std::size_t(in.ntraces)
                                                          : r.ntraces == in.ntraces &&
                                                                std::uint32_t(r.nsamples) == in.su_ns);
        for (std::size_t i = 0; same && in.seg2 && i < r.traces.size(); ++i)
            same = r.traces[i].block.nsamples == p.words[in.first_words + i].ns;
        if (!same) {
            array.done();
            say(in.path + " changed while it was converted; nothing written");
            return false;
        }
        for (const std::string &line : library_lines(r))
            p.problems.push_back(in.path + ": " + line);
        const float *samples = array.data();
        std::uint64_t at = 0;
        for (std::int32_t i = 0; i < in.ntraces; ++i, ++tracl) {
            std::uint32_t ns = in.su_ns;
            if (in.seg2) {
                const seg2_trace_words &w = p.words[in.first_words + std::size_t(i)];
                ns = w.ns;
                seg2_header(h, w, tracl, p, order);
            } else {
                std::memcpy(h, r.su_header(std::size_t(i)), su_header_size);
                if (r.order != order)
                    su_reverse_header(h);
                if (ns != p.ns)
                    su_store16(h + su_ns_offset, static_cast<std::uint16_t>(p.ns), order);
            }
            if (!out.put_trace(h, samples + at, ns, p.ns - ns, &error)) {
                array.done();
                say(error + "; nothing written");
                return false;
            }
            at += ns;
        }
        array.done();
    }
    return true;
}

} // namespace

int run_convert(const std::vector<std::string> &paths, const convert_options &options)
{
    const std::string &output = options.output;
    const su_byte_order order = options.big_endian ? su_byte_order::big : su_byte_order::little;
    if (is_folder(output)) {
        say(output + ": a folder, not a file to write; nothing written");
        return exit_failed;
    }
    plan p;
    if (!list_inputs(paths, p.inputs) || !make_plan(p, output))
        return exit_failed;
    if (options.big_endian && p.ns % 257 == 0) {
        say("the traces have " + std::to_string(p.ns) +
            " samples, a count whose two bytes are equal, so no reader can tell a big-endian file's byte order; "
            "nothing written (without --big-endian the file is little-endian, which readers tell)");
        return exit_failed;
    }
    p.coord_places = places_for(p, c_sx, c_sy, c_gx, c_gy, "SOURCE_LOCATION and RECEIVER_LOCATION x and y", "scalco");
    p.elev_places = places_for(p, c_selev, c_gelev, c_selev, c_gelev, "SOURCE_LOCATION and RECEIVER_LOCATION z",
                               "scalel");
    padding_lines(p);

    su_output out(output, order);
    std::string error;
    if (!out.open(&error)) {
        say(error + "; nothing written");
        return exit_failed;
    }
    if (!write_traces(p, out, order))
        return exit_failed;
    if (!out.commit(&error)) {
        say(error + "; nothing written");
        return exit_failed;
    }

    const char *order_name = options.big_endian ? "big" : "little";
    std::string text;
    if (options.json) {
        nlohmann::ordered_json inputs = nlohmann::ordered_json::array();
        for (const input &in : p.inputs)
            inputs.push_back({{"file", native_to_utf8(in.path)},
                              {"format", in.seg2 ? "SEG-2" : "SU"},
                              {"byte_order", in.order == su_byte_order::little ? "little" : "big"},
                              {"traces", in.ntraces}});
        nlohmann::ordered_json skipped = nlohmann::ordered_json::array();
        for (const std::string &s : p.skipped)
            skipped.push_back(native_to_utf8(s));
        nlohmann::ordered_json problems = nlohmann::ordered_json::array();
        for (const std::string &s : p.problems)
            problems.push_back(native_to_utf8(s));
        const nlohmann::ordered_json doc = {{"output", native_to_utf8(output)},
                                            {"byte_order", order_name},
                                            {"inputs", std::move(inputs)},
                                            {"skipped", std::move(skipped)},
                                            {"traces", p.traces},
                                            {"samples_per_trace", p.ns},
                                            {"sample_interval", p.dt / 1e6},
                                            {"padded_traces", p.padded},
                                            {"problems", std::move(problems)}};
        text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    } else {
        for (const std::string &s : p.problems)
            say(s);
        text = output + ": " + std::to_string(p.traces) + (p.traces == 1 ? " trace of " : " traces of ") +
               std::to_string(p.ns) + " samples at " + micro(p.dt) + ", " + order_name + "-endian, from " +
               std::to_string(p.inputs.size()) + (p.inputs.size() == 1 ? " file" : " files");
        if (!p.skipped.empty())
            text += " (" + std::to_string(p.skipped.size()) + " of another kind skipped)";
        text += "\n";
    }
    if (!write_out(stdout, text)) {
        std::fputs("seisio convert: cannot write to standard output\n", stderr);
        return exit_failed;
    }
    return exit_ok;
}

} // namespace cli
