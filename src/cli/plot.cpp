#include "plot.h"

#include "paths.h"
#include "out_stream.h"
#include "common/whole_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace cli {

namespace {

constexpr int exit_ok = 0, exit_failed = 1, exit_usage = 2;

void plot_say(const std::string &line) { std::fprintf(stderr, "seisio plot: %s\n", line.c_str()); }

// A whole number of the text from `i`, up to `end`; false when there is
// none or it passes `limit`.
bool whole_number(const std::string &text, std::size_t i, std::size_t end, long long limit, long long *out)
{
    if (i >= end)
        return false;
    long long v = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        if (v > limit)
            return false;
    }
    *out = v;
    return true;
}

// --traces A:B, A:, :B or A against a record of `count` traces: the range
// [first, last) counted from 0; false, with the reason, when it does not fit.
bool trace_range(const std::string &text, std::int32_t count, std::int32_t *first, std::int32_t *last,
                 std::string *why)
{
    const std::size_t colon = text.find(':');
    long long a = 1, b = count;
    const bool ok = colon == std::string::npos
                        ? whole_number(text, 0, text.size(), 1LL << 31, &a) && (b = a, true)
                        : (colon == 0 || whole_number(text, 0, colon, 1LL << 31, &a)) &&
                              (colon + 1 == text.size() || whole_number(text, colon + 1, text.size(), 1LL << 31, &b));
    if (!ok || text == ":") {
        *why = "--traces " + text + ": give A:B, A:, :B or A, traces counted from 1";
        return false;
    }
    if (a < 1 || a > b || b > count) {
        *why = "--traces " + text + ": the record holds traces 1 to " + std::to_string(count);
        return false;
    }
    *first = static_cast<std::int32_t>(a - 1);
    *last = static_cast<std::int32_t>(b);
    return true;
}

// <name of the input without its folder and extension>.png
std::string default_output(const std::string &input)
{
    const std::size_t slash = input.find_last_of("/\\");
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name + ".png";
}

nlohmann::ordered_json ticks_json(const std::vector<picture_layout::tick> &ticks, const char *value_name)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const bool traces = std::string(value_name) == "trace";
    for (const picture_layout::tick &t : ticks)
        list.push_back({{value_name, traces ? nlohmann::ordered_json(static_cast<long long>(t.value))
                                            : nlohmann::ordered_json(t.value)},
                        {"pixel", t.pixel},
                        {"label", t.label}});
    return list;
}

std::string summary(const std::string &input, const std::string &output, const gather &g, const plot_options &o,
                    const picture_layout &l)
{
    const char *style = o.picture.style == picture_style::wiggle ? "wiggle" : "density";
    const char *gain = o.picture.gain == picture_gain::record ? "record" : "trace";
    if (!o.json)
        return output + ": " + std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels, " +
               std::to_string(g.ntraces) + (g.ntraces == 1 ? " trace" : " traces") + " of " + input + ", " + style +
               "\n";
    const nlohmann::ordered_json doc = {
        {"input", native_to_utf8(input)},
        {"output", native_to_utf8(output)},
        {"width", l.width},
        {"height", l.height},
        {"style", style},
        {"gain", gain},
        {"traces", {{"first", g.first_trace}, {"count", g.ntraces}}},
        {"samples", g.nsamples},
        {"data_area", {{"left", l.left}, {"top", l.top}, {"width", l.plot_width}, {"height", l.plot_height}}},
        {"time_axis", {{"unit", l.time_unit}, {"ticks", ticks_json(l.time_ticks, "value")}}},
        {"trace_axis", {{"labels", g.label_kind}, {"ticks", ticks_json(l.trace_ticks, "trace")}}}};
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace

bool parse_picture_size(const std::string &text, picture_options &o)
{
    const std::size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !whole_number(text, 0, x, picture_max_side, &w) ||
        !whole_number(text, x + 1, text.size(), picture_max_side, &h) || w < picture_min_side || h < picture_min_side)
        return false;
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return true;
}

int run_plot(const std::string &input, const plot_options &options)
{
    const std::string output = options.output.empty() ? default_output(input) : options.output;
    if (same_file(input, output)) {
        plot_say(output + " is the input; nothing written");
        return exit_usage;
    }
    gather g;
    std::vector<std::string> lines;
    const bool read = load_gather(input, options.format, g, lines);
    for (const std::string &line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (!read) {
        plot_say(input + " cannot be read; no picture written");
        return exit_failed;
    }
    if (!options.traces.empty()) {
        std::int32_t first = 0, last = 0;
        std::string why;
        if (!trace_range(options.traces, g.ntraces, &first, &last, &why)) {
            plot_say(why);
            return exit_usage;
        }
        keep_traces(g, first, last);
    }
    picture_layout layout;
    const std::vector<unsigned char> png = draw_gather_png(g, options.picture, &layout);
    std::string error;
    if (png.empty()) {
        plot_say("the picture of " + input + " cannot be made; nothing written");
        return exit_failed;
    }
    if (!write_whole_file(output, png.data(), png.size(), &error)) {
        plot_say(error + "; nothing written");
        return exit_failed;
    }
    if (!write_out(stdout, summary(input, output, g, options, layout))) {
        std::fputs("seisio plot: cannot write to standard output\n", stderr);
        return exit_failed;
    }
    return exit_ok;
}

} // namespace cli
