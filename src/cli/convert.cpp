#include "convert.h"

#include "convert_plan.h"
#include "paths.h"
#include "segy_output.h"
#include "su/su_header_words.h"
#include "su/su_writer.h"
#include "inspect.h"
#include "numbers.h"
#include "out_stream.h"
#include "trace_reading.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

constexpr int exit_ok = 0, exit_failed = 1;

// Compares two C strings in a form the compiler can evaluate, which std::strcmp does not allow in
// a constant expression.
constexpr bool same_name(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Gives -1 for a name that is not in su_header_words. seg2_header adds the result to the header's
// address without a test, so each name it uses must be in that table.
constexpr int word_at(const char *name)
{
    for (const su_header_word &w : su_header_words)
        if (same_name(w.name, name))
            return w.offset;
    return -1;
}

// The header of a SEG-2 trace, by the table of docs/seisio.md; in SEG-Y
// also its record's place among the inputs as the ensemble's number, and
// its place in the record as the trace's number in the ensemble.
void seg2_header(std::uint8_t *h, const seg2_trace_words &w, std::uint32_t tracl, const convert_input &in,
                 std::int32_t in_record, const convert_plan &p, su_byte_order o)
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
    put16(word_at("scalel"), su_scalar(p.elev_places));
    put16(word_at("scalco"), su_scalar(p.coord_places));
    coord(word_at("sx"), c_sx, p.coord_places);
    coord(word_at("sy"), c_sy, p.coord_places);
    coord(word_at("gx"), c_gx, p.coord_places);
    coord(word_at("gy"), c_gy, p.coord_places);
    put16(word_at("counit"), 1);
    put16(word_at("delrt"), w.delrt);
    put16(su_ns_offset, p.ns_word());
    put16(su_dt_offset, p.dt);
    put16(word_at("year"), w.year);
    put16(word_at("day"), w.day);
    put16(word_at("hour"), w.hour);
    put16(word_at("minute"), w.minute);
    put16(word_at("sec"), w.sec);
    if (p.to == output_kind::segy) {
        put32(word_at("cdp"), in.position);
        put32(word_at("cdpt"), in_record);
    }
}

// Each trace of one input, as the trace read hands it over, written out
// (su_writer or segy_output).
template <class Output> struct trace_writer {
    const convert_plan *plan;
    const convert_input *in;
    Output *out;
    su_byte_order order;
    std::uint32_t tracl;  // the output's number of the input's first trace
    std::int64_t written = 0;
    std::int64_t short_traces = 0;  // SEG-Y traces shorter than the file's longest
    bool changed = false;  // a trace other than the plan's
    std::string error;     // writing failed
};

template <class Output>
void write_trace(void *ctx, std::int64_t index, const std::uint8_t *su_header, const float *samples,
                 std::uint32_t count)
{
    trace_writer<Output> &w = *static_cast<trace_writer<Output> *>(ctx);
    const convert_plan &p = *w.plan;
    const convert_input &in = *w.in;
    if (!w.error.empty() || w.changed)
        return;
    if (index != w.written || index >= in.ntraces) {
        w.changed = true;
        return;
    }
    std::uint8_t h[su_header_size];
    std::uint32_t ns = in.su_ns;
    if (in.segy && count < ns) {
        // A SEG-Y trace of its own length, shorter than the file's longest.
        ns = count;
        ++w.short_traces;
    }
    if (in.seg2) {
        const seg2_trace_words &words = p.words[in.first_words + std::size_t(index)];
        ns = words.ns;
        seg2_header(h, words, w.tracl + std::uint32_t(index), in, static_cast<std::int32_t>(index + 1), p, w.order);
    } else {
        std::memcpy(h, su_header, su_header_size);
        if (in.order != w.order)
            su_reverse_header(h);
        // SEG-Y traces may leave ns and dt to the binary header.
        if (ns != p.ns || in.segy)
            su_store16(h + su_ns_offset, p.ns_word(), w.order);
        if (in.segy)
            su_store16(h + su_dt_offset, p.dt, w.order);
    }
    if (count != ns) {
        w.changed = true;
        return;
    }
    if (!w.out->put_trace(h, samples, ns, p.ns - ns, &w.error) && w.error.empty())
        w.error = "cannot write the output";
    ++w.written;
}

// The second pass: every input read as check reads it, trace by trace,
// each trace written as it is read (su_writer or segy_output).
template <class Output> bool write_traces(convert_plan &p, Output &out, su_byte_order order)
{
    std::uint32_t tracl = 1;
    for (const convert_input &in : p.inputs) {
        trace_writer<Output> w{&p, &in, &out, order, tracl, 0, 0, false, {}};
        const trace_visitor each{&w, write_trace<Output>};
        file_report r;
        inspect_options options;
        options.keep_headers = false;
        options.format = in.format;
        options.each_trace = &each;
        inspect(in.path, options, r);
        if (!w.error.empty()) {
            convert_say(w.error + "; nothing written");
            return false;
        }
        if (!r.read_ok())
            return refuse_unread(r);
        const bool same = r.is_seg2() == in.seg2 && r.ntraces == in.ntraces && !w.changed &&
                          w.written == in.ntraces && (in.seg2 || std::uint32_t(r.nsamples) == in.su_ns);
        if (!same) {
            convert_say(in.path + " changed while it was converted; nothing written");
            return false;
        }
        for (const std::string &line : library_lines(r))
            p.problems.push_back(in.path + ": " + line);
        if (w.short_traces > 0)
            p.problems.push_back(in.path + ": " + std::to_string(w.short_traces) +
                                 (w.short_traces == 1 ? " trace" : " traces") +
                                 " of fewer samples than its longest, padded with zeros to " + std::to_string(p.ns));
        tracl += std::uint32_t(in.ntraces);
    }
    return true;
}

} // namespace

output_kind output_kind_by_name(const std::string &path)
{
    auto ends = [&](const char *suffix) {
        const std::size_t n = std::strlen(suffix);
        if (path.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != suffix[i])
                return false;
        return true;
    };
    return ends(".sgy") || ends(".segy") ? output_kind::segy : output_kind::su;
}

namespace {

bool write_su(convert_plan &p, const convert_options &options)
{
    const su_byte_order order = options.big_endian ? su_byte_order::big : su_byte_order::little;
    su_writer out(options.output, order);
    std::string error;
    if (!out.open(&error)) {
        convert_say(error + "; nothing written");
        return false;
    }
    if (!write_traces(p, out, order))
        return false;
    if (!out.commit(&error)) {
        convert_say(error + "; nothing written");
        return false;
    }
    return true;
}

bool write_segy(convert_plan &p, const convert_options &options)
{
    segy_output out(options.output);
    std::vector<std::string> inputs;
    for (const convert_input &in : p.inputs)
        inputs.push_back(in.path);
    segy_text_facts facts;
    facts.traces = p.traces;
    facts.samples = p.ns;
    facts.interval = microseconds(p.interval);
    facts.ibm = options.ibm;
    segy_binary_values binary;
    binary.traces_per_ensemble = p.ensemble_traces;
    binary.interval = p.interval;
    binary.samples = p.ns;
    binary.format = options.ibm ? segy_sample_format::ibm : segy_sample_format::ieee;
    binary.measurement_system = p.measurement;
    binary.traces = p.traces;
    std::string error;
    if (!out.open(segy_text_lines(p.survey, inputs, facts), options.ascii, binary, &error)) {
        convert_say(error + "; nothing written");
        return false;
    }
    if (!write_traces(p, out, su_byte_order::big))
        return false;
    if (!out.commit(&error)) {
        convert_say(error + "; nothing written");
        return false;
    }
    if (out.unheld() > 0)
        p.problems.push_back(std::to_string(out.unheld()) +
                             (out.unheld() == 1 ? " sample is NaN or infinite" : " samples are NaN or infinite") +
                             ", which IBM floats cannot hold: NaN written as 0, infinities as the largest IBM "
                             "value of their sign");
    return true;
}

} // namespace

int run_convert(const std::vector<std::string> &paths, const convert_options &options)
{
    const std::string &output = options.output;
    const bool segy = options.to == output_kind::segy;
    convert_plan p;
    if (!plan_conversion(paths, options, p))
        return exit_failed;
    if (!(segy ? write_segy(p, options) : write_su(p, options)))
        return exit_failed;

    const char *order_name = segy || options.big_endian ? "big" : "little";
    const double interval = segy ? p.interval : p.dt;
    std::string text;
    if (options.json) {
        nlohmann::ordered_json inputs = nlohmann::ordered_json::array();
        for (const convert_input &in : p.inputs)
            inputs.push_back({{"file", native_to_utf8(in.path)},
                              {"format", in.seg2 ? "SEG-2" : in.segy ? "SEG-Y" : "SU"},
                              {"byte_order", in.order == su_byte_order::little ? "little" : "big"},
                              {"traces", in.ntraces}});
        nlohmann::ordered_json skipped = nlohmann::ordered_json::array();
        for (const std::string &s : p.skipped)
            skipped.push_back(native_to_utf8(s));
        nlohmann::ordered_json problems = nlohmann::ordered_json::array();
        for (const std::string &s : p.problems)
            problems.push_back(native_to_utf8(s));
        const nlohmann::ordered_json doc = {{"output", native_to_utf8(output)},
                                            {"format", segy ? "SEG-Y" : "SU"},
                                            {"sample_format", segy && options.ibm ? "IBM" : "IEEE"},
                                            {"byte_order", order_name},
                                            {"inputs", std::move(inputs)},
                                            {"skipped", std::move(skipped)},
                                            {"traces", p.traces},
                                            {"samples_per_trace", p.ns},
                                            {"sample_interval", interval / 1e6},
                                            {"padded_traces", p.padded},
                                            {"problems", std::move(problems)}};
        text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    } else {
        for (const std::string &s : p.problems)
            convert_say(s);
        text = output + ": " + std::to_string(p.traces) + (p.traces == 1 ? " trace of " : " traces of ") +
               std::to_string(p.ns) + " samples at " + microseconds(interval) + ", " +
               (segy ? std::string("SEG-Y revision 2.0 in ") + (options.ibm ? "IBM" : "IEEE") + " floats"
                     : std::string(order_name) + "-endian") +
               ", from " +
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
