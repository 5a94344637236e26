#include "convert.h"

#include "convert_plan.h"
#include "paths.h"
#include "su/su_header_words.h"
#include "su_output.h"
#include "inspect.h"
#include "numbers.h"
#include "out_stream.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>

namespace cli {

namespace {

constexpr int exit_ok = 0, exit_failed = 1;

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

// The header of a SEG-2 trace, by the table of docs/seisio.md.
void seg2_header(std::uint8_t *h, const seg2_trace_words &w, std::uint32_t tracl, const convert_plan &p,
                 su_byte_order o)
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
    put16(su_ns_offset, static_cast<std::int32_t>(p.ns));
    put16(su_dt_offset, p.dt);
    put16(word_at("year"), w.year);
    put16(word_at("day"), w.day);
    put16(word_at("hour"), w.hour);
    put16(word_at("minute"), w.minute);
    put16(word_at("sec"), w.sec);
}

// The second pass: every input read as check reads it, its traces written.
bool write_traces(convert_plan &p, su_output &out, su_byte_order order)
{
    array_buffer array;
    std::uint32_t tracl = 1;
    std::uint8_t h[su_header_size];
    std::string error;
    for (const convert_input &in : p.inputs) {
        file_report r;
        inspect_options options;
        options.keep_headers = !in.seg2;
        options.keep_array = true;
        options.format = in.format;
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
            convert_say(in.path + " changed while it was converted; nothing written");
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
                convert_say(error + "; nothing written");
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
    convert_plan p;
    if (!plan_conversion(paths, output, options.big_endian, options.format, p))
        return exit_failed;

    su_output out(output, order);
    std::string error;
    if (!out.open(&error)) {
        convert_say(error + "; nothing written");
        return exit_failed;
    }
    if (!write_traces(p, out, order))
        return exit_failed;
    if (!out.commit(&error)) {
        convert_say(error + "; nothing written");
        return exit_failed;
    }

    const char *order_name = options.big_endian ? "big" : "little";
    std::string text;
    if (options.json) {
        nlohmann::ordered_json inputs = nlohmann::ordered_json::array();
        for (const convert_input &in : p.inputs)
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
            convert_say(s);
        text = output + ": " + std::to_string(p.traces) + (p.traces == 1 ? " trace of " : " traces of ") +
               std::to_string(p.ns) + " samples at " + microseconds(p.dt) + ", " + order_name + "-endian, from " +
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
