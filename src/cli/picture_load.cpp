// A record's samples and labels for its picture, read by the program's
// readers as every command reads a file.
#include "inspect.h"
#include "paths.h"
#include "picture.h"
#include "seg2_su_words.h"
#include "su/su_header_words.h"
#include "trace_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

// A number as a label: as few decimals as it needs, at most `decimals`.
std::string label_number(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return s;
}

std::string decimal_text(const decimal &d)
{
    return label_number(static_cast<double>(d.digits) / std::pow(10.0, d.places), std::min(d.places, 6));
}

std::string file_name(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void seg2_labels(const file_report &r, gather &g)
{
    std::vector<seg2_trace_words> words;
    std::vector<std::string> unused;  // convert's lines on strings it cannot use
    seg2_words(r, 1, words, unused);
    if (words.size() != std::size_t(g.ntraces))
        return;
    const bool receivers = std::all_of(words.begin(), words.end(),
                                       [](const seg2_trace_words &w) { return (w.have & (1u << c_gx)) != 0; });
    g.label_kind = receivers ? "receiver" : "channel";
    for (const seg2_trace_words &w : words)
        g.trace_labels.push_back(receivers ? decimal_text(w.coords[c_gx]) : std::to_string(w.tracf));
    g.delay = words.front().delrt / 1e3;
    for (std::size_t t = 0; t < r.traces.size() && t < words.size(); ++t)
        g.trace_samples[t] = std::min<std::int32_t>(g.nsamples, static_cast<std::int32_t>(r.traces[t].block.nsamples));
}

const su_header_word &su_word(const char *name)
{
    for (const su_header_word &w : su_header_words)
        if (std::strcmp(w.name, name) == 0)
            return w;
    return su_header_words[0];
}

// The header words an SU trace's label is made of, as the trace read
// hands the headers over.
struct su_label_words {
    std::int64_t gx, tracf, scalco;
};

void su_labels(const file_report &r, const std::vector<su_label_words> &words, gather &g)
{
    if (words.size() != std::size_t(g.ntraces))
        return;
    bool receivers = false, channels = false;
    for (const su_label_words &w : words) {
        receivers = receivers || w.gx != 0;
        channels = channels || w.tracf != 0;
    }
    if (!receivers && !channels)
        return;
    g.label_kind = receivers ? "receiver" : "channel";
    for (const su_label_words &w : words) {
        if (!receivers) {
            g.trace_labels.push_back(std::to_string(w.tracf));
            continue;
        }
        // scalco: a divisor when negative, a factor when positive.
        const std::int64_t s = w.scalco;
        const double v = static_cast<double>(w.gx);
        g.trace_labels.push_back(label_number(s < 0 ? v / static_cast<double>(-s) : s > 0 ? v * s : v, 4));
    }
    g.delay = su_word_int(r.su_first, su_word("delrt"), r.order) / 1e3;
}

// Each trace as the trace read hands it over, into its column of the
// gather (a shorter trace's column ends in zeros), with an SU trace's
// label words.
struct gather_fill {
    gather *g;
    su_byte_order order;
    std::vector<su_label_words> su_words;
};

void fill_trace(void *ctx, std::int64_t index, const std::uint8_t *su_header, const float *samples,
                std::uint32_t count)
{
    gather_fill &f = *static_cast<gather_fill *>(ctx);
    gather &g = *f.g;
    if (index < 0 || index >= g.ntraces)
        return;
    const std::size_t ns = std::size_t(g.nsamples);
    const std::size_t n = std::min<std::size_t>(count, ns);
    std::copy(samples, samples + n, g.samples.begin() + static_cast<std::ptrdiff_t>(std::size_t(index) * ns));
    g.trace_samples[std::size_t(index)] = static_cast<std::int32_t>(n);
    if (su_header)
        f.su_words.push_back({su_word_int(su_header, su_word("gx"), f.order),
                              su_word_int(su_header, su_word("tracf"), f.order),
                              su_word_int(su_header, su_word("scalco"), f.order)});
}

} // namespace

bool load_gather(const std::string &path, named_format format, gather &g, std::vector<std::string> &lines)
{
    g = gather();
    lines.clear();
    file_report r;
    inspect_options options;
    options.format = format;
    options.trace_read = false;
    inspect(path, options, r);
    if (!r.seismic()) {
        lines.push_back(path + ": " + r.error);
        return false;
    }
    if (r.query.error != 0) {
        lines = r.query.lines;
        return false;
    }
    // The gather's rows: the longest trace's samples (SEG-2 traces may
    // differ in length; seisio_read_seg2 makes its array so).
    g.title = native_to_utf8(file_name(path));
    g.ntraces = r.ntraces;
    g.nsamples = r.nsamples;
    if (r.is_seg2())
        for (const seg2_trace &t : r.traces)
            g.nsamples = std::max<std::int32_t>(g.nsamples, static_cast<std::int32_t>(t.block.nsamples));
    g.dt = r.dt > 0 && std::isfinite(r.dt) ? r.dt : 0.0;
    if (g.ntraces > 0 && g.nsamples > 0)
        g.samples.assign(std::size_t(g.ntraces) * std::size_t(g.nsamples), 0.0f);
    g.trace_samples.assign(std::size_t(g.ntraces > 0 ? g.ntraces : 0), 0);
    gather_fill fill{&g, r.order, {}};
    const trace_visitor each{&fill, fill_trace};
    read_traces(r, &each);
    lines = r.warnings_first;
    lines.insert(lines.end(), r.query.lines.begin(), r.query.lines.end());
    lines.insert(lines.end(), r.read.lines.begin(), r.read.lines.end());
    lines.insert(lines.end(), r.warnings.begin(), r.warnings.end());
    if (!r.read_ok())
        return false;
    if (r.is_seg2())
        seg2_labels(r, g);
    else
        su_labels(r, fill.su_words, g);
    if (!std::isfinite(g.delay))
        g.delay = 0;
    return true;
}

void keep_traces(gather &g, std::int32_t first, std::int32_t last)
{
    first = std::max<std::int32_t>(0, first);
    last = std::min(g.ntraces, last);
    if (first >= last) {
        first = last = 0;
    }
    const std::size_t ns = std::size_t(g.nsamples);
    g.samples.resize(std::size_t(g.ntraces) * ns);
    g.trace_samples.resize(std::size_t(g.ntraces), g.nsamples);
    g.samples.erase(g.samples.begin() + static_cast<std::ptrdiff_t>(std::size_t(last) * ns), g.samples.end());
    g.samples.erase(g.samples.begin(), g.samples.begin() + static_cast<std::ptrdiff_t>(std::size_t(first) * ns));
    g.trace_samples.erase(g.trace_samples.begin() + last, g.trace_samples.end());
    g.trace_samples.erase(g.trace_samples.begin(), g.trace_samples.begin() + first);
    if (g.trace_labels.size() >= std::size_t(last)) {
        g.trace_labels.erase(g.trace_labels.begin() + last, g.trace_labels.end());
        g.trace_labels.erase(g.trace_labels.begin(), g.trace_labels.begin() + first);
    } else {
        g.trace_labels.clear();
    }
    g.first_trace += first;
    g.ntraces = last - first;
}

} // namespace cli
