#include "convert_plan.h"

#include "folder_list.h"
#include "inspect.h"
#include "numbers.h"
#include "paths.h"

#include "segy/segy_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

constexpr std::uint32_t most_su_samples = 65535;         // ns is 16 bits
constexpr std::uint32_t most_segy_samples = 0x7fffffff;  // the extended count is 32 bits
// A fifth place would need a scalar of -100000, which does not fit the 16-bit word.
constexpr int most_places = 4;                 // scalco and scalel -10000

// The files of the command line (folder_list.h); what a folder holds that
// is no file to read is skipped, a folder that cannot be walked refuses
// the conversion.
bool list_inputs(const std::vector<std::string> &paths, convert_plan &p)
{
    for (listed_file &f : list_files(paths)) {
        if (!f.error.empty()) {
            convert_say(f.path + ": " + f.error);
            return false;
        }
        convert_input in;
        in.path = std::move(f.path);
        in.in_folder = f.in_folder;
        in.skipped = !f.skip_reason.empty();
        p.inputs.push_back(std::move(in));
    }
    return true;
}

// One interval for every trace: the first found, and each other against it.
bool same_interval(convert_plan &p, double interval, const std::string &where)
{
    if (p.dt_from.empty()) {
        p.interval = interval;
        p.dt_from = where;
        return true;
    }
    if (interval == p.interval)
        return true;
    convert_say("the sample interval of " + where + " (" + microseconds(interval) + ") differs from that of " +
                p.dt_from + " (" + microseconds(p.interval) + "); " +
                (p.to == output_kind::segy ? "a SEG-Y file" : "an SU file") +
                " has one interval for all its traces; nothing written");
    return false;
}

bool interval_of(const seg2_trace_words &w, const std::string &where, const convert_plan &p)
{
    const bool parsed = w.interval != interval_state::missing && w.interval != interval_state::unparsable;
    // SEG-Y holds every positive interval exactly; --round-dt gives dt
    // the nearest whole microsecond.
    if (parsed && p.to == output_kind::segy && w.interval_us > 0)
        return true;
    if (parsed && p.round_dt && segy_whole_interval(w.interval_us) > 0)
        return true;
    const char *why = nullptr;
    switch (w.interval) {
    case interval_state::ok: return true;
    case interval_state::missing: why = " has no SAMPLE_INTERVAL, so no dt to give"; break;
    case interval_state::unparsable: why = " does not parse"; break;
    case interval_state::out_of_range:
        why = p.to == output_kind::segy ? " is not a positive interval"
                                        : " is not from 1 to 65,535 microseconds, which dt holds";
        break;
    case interval_state::not_whole: why = " is not a whole number of microseconds, which dt holds"; break;
    }
    if (w.interval != interval_state::missing)
        convert_say(where + ": its SAMPLE_INTERVAL " + w.interval_text + why + "; nothing written");
    else
        convert_say(where + why + "; nothing written");
    if (w.interval == interval_state::not_whole)
        convert_say("write SEG-Y (-o NAME.sgy), which holds the interval exactly, or give --round-dt to write "
                    "the nearest whole microsecond in dt");
    return false;
}

// Keeps the largest sample count and the first place that has it: for 500, 800 and 800 the second
// is named. The test for an empty name lets the first trace in even if its count is 0.
void longest(convert_plan &p, std::uint32_t ns, const std::string &where)
{
    if (ns > p.ns || p.longest.empty()) {
        p.ns = ns;
        p.longest = where;
    }
}

// What a SEG-Y input gives the plan: its interval (the binary header's,
// exact, or the first trace header's), its traces per ensemble, and its
// textual header's lines.  SU's
// dt holds whole microseconds only.
bool segy_input(convert_plan &p, const convert_input &in, const file_report &r, double *interval)
{
    if (r.segy.interval > 0)
        *interval = r.segy.interval;
    const std::int64_t ensemble =
        segy_field_int(r.segy.binary, segy_field::traces_per_ensemble, r.segy.order);
    if (ensemble > 0 && ensemble <= 0x7fffffff)
        p.ensemble_traces = std::max(p.ensemble_traces, static_cast<std::int32_t>(ensemble));
    if (p.to == output_kind::segy)
        take_segy_text(r, p.survey);
    else if (!p.round_dt && segy_whole_interval(*interval) != *interval) {
        convert_say(in.path + ": its sample interval of " + microseconds(*interval) +
                    " is not a whole number from 1 to 65,535 microseconds, which dt holds; nothing written");
        convert_say("write SEG-Y (-o NAME.sgy), which holds the interval exactly, or give --round-dt to write "
                    "the nearest whole microsecond in dt");
        return false;
    }
    return true;
}

// Every input's header query, its traces' words, the output's sample count
// and interval.
bool make_plan(convert_plan &p, const std::string &output)
{
    std::int32_t position = 0;
    for (convert_input &in : p.inputs) {
        if (in.skipped) {
            p.skipped.push_back(in.path);
            continue;
        }
        if (same_file(in.path, output)) {
            convert_say(output + " is one of the inputs (" + in.path + "); nothing written");
            return false;
        }
        file_report r;
        inspect_options options;
        options.trace_read = false;
        options.format = in.format;
        inspect(in.path, options, r);
        if (in.in_folder && skipped_in_folder(r)) {
            p.skipped.push_back(in.path);
            in.skipped = true;
            continue;
        }
        if (!r.read_ok())
            return refuse_unread(r);
        ++position;
        in.position = position;
        in.seg2 = r.is_seg2();
        in.segy = r.kind == file_kind::segy;
        in.order = r.order;
        in.ntraces = r.ntraces;
        if (in.seg2) {
            in.first_words = p.words.size();
            seg2_words(r, position, p.words, p.problems);
            for (std::size_t i = in.first_words; i < p.words.size(); ++i) {
                const seg2_trace_words &w = p.words[i];
                const std::string where = in.path + " trace " + std::to_string(w.tracr);
                if (!interval_of(w, where, p) || !same_interval(p, w.interval_us, where))
                    return false;
                longest(p, w.ns, where);
            }
            in.ntraces = static_cast<std::int32_t>(p.words.size() - in.first_words);
            p.ensemble_traces = std::max(p.ensemble_traces, in.ntraces);
            if (p.to == output_kind::segy)
                take_survey_strings(r, p.survey);
        } else if (r.ntraces > 0) {
            in.su_ns = static_cast<std::uint32_t>(r.nsamples);
            double interval = su_load16(r.su_first + su_dt_offset, r.order);
            if (in.segy && !segy_input(p, in, r, &interval))
                return false;
            if (!same_interval(p, interval, in.path))
                return false;
            longest(p, in.su_ns, in.path);
        }
        p.traces += static_cast<std::uint64_t>(in.ntraces);
    }
    p.inputs.erase(std::remove_if(p.inputs.begin(), p.inputs.end(), [](const convert_input &in) { return in.skipped; }),
                   p.inputs.end());
    if (p.traces == 0) {
        convert_say("the inputs hold no traces; nothing written");
        return false;
    }
    if (p.ns == 0) {
        convert_say((p.inputs.size() == 1 ? p.inputs[0].path + " holds" : std::string("the inputs hold")) +
                    " no samples; nothing written");
        return false;
    }
    if (p.to == output_kind::su && p.ns > most_su_samples) {
        convert_say(p.longest + " has " + std::to_string(p.ns) +
            " samples; an SU trace holds at most 65,535; nothing written");
        return false;
    }
    if (p.ns > most_segy_samples) {
        convert_say(p.longest + " has " + std::to_string(p.ns) +
            " samples; a SEG-Y trace holds at most 2,147,483,647; nothing written");
        return false;
    }
    if (p.traces > 0x7fffffff) {
        convert_say("the inputs hold more traces than tracl counts; nothing written");
        return false;
    }
    return true;
}

// The decimals of scalco or scalel for the coordinates a to d of every
// SEG-2 trace: as many as the most any of them is written with, but at
// most four and only as many as let every one fit its 32-bit word.
int places_for(convert_plan &p, coord_index a, coord_index b, coord_index c, coord_index d, const char *what,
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
        p.problems.push_back(std::string(what) + " are written with up to " + counted(most, "decimal") +
                             "; they are stored with " + std::to_string(places) + " (" + word + " " +
                             (places ? "-1" + std::string(std::size_t(places), '0') : "1") +
                             "), the rest rounded");
    if (!fit(0))
        p.problems.push_back(std::string(what) + ": a value does not fit a 32-bit word; its word is left 0");
    return places;
}

// The lines that say which traces are padded, and with how many zeros.
void padding_lines(convert_plan &p)
{
    std::uint64_t tracl = 1;
    for (const convert_input &in : p.inputs) {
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
                p.problems.push_back(in.path + " " + range + " (" + out + "): " + counted(ns, "sample") +
                                     ", padded with " + counted(p.ns - ns, "zero") + " to " +
                                     std::to_string(p.ns));
                p.padded += std::uint64_t(j - i);
            }
            i = j;
        }
        tracl += std::uint64_t(in.ntraces);
    }
}

} // namespace

void convert_say(const std::string &line) { std::fprintf(stderr, "seisio convert: %s\n", line.c_str()); }

std::vector<std::string> library_lines(const file_report &r)
{
    std::vector<std::string> lines = r.warnings_first;
    lines.insert(lines.end(), r.query.lines.begin(), r.query.lines.end());
    for (const std::string &line : r.read.lines)
        if (std::find(r.query.lines.begin(), r.query.lines.end(), line) == r.query.lines.end())
            lines.push_back(line);
    lines.insert(lines.end(), r.warnings.begin(), r.warnings.end());
    return lines;
}

// Says why an input was not read and returns false in every case, so a caller can return its
// result directly.
bool refuse_unread(const file_report &r)
{
    if (!r.seismic()) {
        convert_say(r.path + ": " + r.error);
        return false;
    }
    for (const std::string &line : library_lines(r))
        convert_say(r.path + ": " + line);
    convert_say(r.path + " cannot be read; nothing written");
    return false;
}

// Multiplies by 10 for each place and negates: 3 places give -1000. No places give 1, not -1.
// Places must not exceed 4, or the 16-bit value overflows.
std::int16_t su_scalar(int places)
{
    std::int16_t s = 1;
    for (int k = 0; k < places; ++k)
        s = static_cast<std::int16_t>(s * 10);
    return places ? static_cast<std::int16_t>(-s) : std::int16_t(1);
}

std::string microseconds(double interval)
{
    // The fewest decimals that give the interval back.
    char text[400];
    for (int decimals = 0; decimals <= 30; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, interval);
        if (std::strtod(text, nullptr) == interval)
            break;
    }
    return std::string(text) + (interval == 1 ? " microsecond" : " microseconds");
}

bool plan_conversion(const std::vector<std::string> &paths, const convert_options &options, convert_plan &p)
{
    const std::string &output = options.output;
    const named_format format = options.format;
    const bool big_endian = options.to == output_kind::su && options.big_endian;
    p.to = options.to;
    p.round_dt = options.round_dt;
    if (is_folder(output)) {
        convert_say(output + ": a folder, not a file to write; nothing written");
        return false;
    }
    if (!list_inputs(paths, p))
        return false;
    for (convert_input &in : p.inputs)
        if (!in.in_folder)
            in.format = format;
    if (!make_plan(p, output))
        return false;
    if (big_endian && p.ns % 257 == 0) {
        convert_say("the traces have " + std::to_string(p.ns) +
            " samples, a count whose two bytes are equal, so no reader can tell a big-endian file's byte order; "
            "nothing written (without --big-endian the file is little-endian, which readers tell)");
        return false;
    }
    p.coord_places = places_for(p, c_sx, c_sy, c_gx, c_gy, "SOURCE_LOCATION and RECEIVER_LOCATION x and y", "scalco");
    p.elev_places = places_for(p, c_selev, c_gelev, c_selev, c_gelev, "SOURCE_LOCATION and RECEIVER_LOCATION z",
                               "scalel");
    padding_lines(p);
    p.dt = segy_whole_interval(p.interval);
    if (p.to == output_kind::su && double(p.dt) != p.interval) {
        char error[32];
        std::snprintf(error, sizeof error, "%+.2g%%", 100 * (p.dt - p.interval) / p.interval);
        p.problems.push_back("the sample interval of " + microseconds(p.interval) + " is written as dt " +
                             microseconds(p.dt) + " (--round-dt), a relative error of " + error);
    }
    bool coordinates = false;
    for (const seg2_trace_words &w : p.words)
        coordinates = coordinates || w.have != 0;
    std::string units = p.survey.values[survey_strings::units];
    for (char &c : units)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    p.measurement = !coordinates ? 0 : units.rfind("FEET", 0) == 0 ? 2 : 1;
    return true;
}

} // namespace cli
