// A record's samples and labels for its picture, read by the program's
// readers as every command reads a file.
#include "inspect.h"
#include "paths.h"
#include "picture.h"
#include "seg2_su_words.h"
#include "su/su_header_words.h"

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

void su_labels(const file_report &r, gather &g)
{
    if (r.su_header_count() != std::size_t(g.ntraces))
        return;
    const su_header_word &gx = su_word("gx"), &tracf = su_word("tracf"), &scalco = su_word("scalco"),
                         &delrt = su_word("delrt");
    bool receivers = false, channels = false;
    for (std::size_t t = 0; t < r.su_header_count(); ++t) {
        receivers = receivers || su_word_int(r.su_header(t), gx, r.order) != 0;
        channels = channels || su_word_int(r.su_header(t), tracf, r.order) != 0;
    }
    if (!receivers && !channels)
        return;
    g.label_kind = receivers ? "receiver" : "channel";
    for (std::size_t t = 0; t < r.su_header_count(); ++t) {
        const std::uint8_t *h = r.su_header(t);
        if (!receivers) {
            g.trace_labels.push_back(std::to_string(su_word_int(h, tracf, r.order)));
            continue;
        }
        // scalco: a divisor when negative, a factor when positive.
        const std::int64_t s = su_word_int(h, scalco, r.order);
        const double v = static_cast<double>(su_word_int(h, gx, r.order));
        g.trace_labels.push_back(label_number(s < 0 ? v / static_cast<double>(-s) : s > 0 ? v * s : v, 4));
    }
    g.delay = su_word_int(r.su_header(0), delrt, r.order) / 1e3;
}

// The trace read gives the traces of a SEG-2 file back to back, each in
// its own length: each is moved to its own column, zeros after its end.
void columns_of_own_lengths(gather &g)
{
    const std::size_t ns = std::size_t(g.nsamples);
    std::size_t packed = 0;
    for (std::int32_t n : g.trace_samples)
        packed += std::size_t(n);
    if (packed == ns * g.trace_samples.size() || packed > g.samples.size())
        return;
    std::vector<float> columns(g.samples.size(), 0.0f);
    std::size_t from = 0;
    for (std::size_t t = 0; t < g.trace_samples.size(); ++t) {
        const std::size_t n = std::size_t(g.trace_samples[t]);
        std::copy(g.samples.begin() + std::ptrdiff_t(from), g.samples.begin() + std::ptrdiff_t(from + n),
                  columns.begin() + std::ptrdiff_t(t * ns));
        from += n;
    }
    g.samples.swap(columns);
}

} // namespace

bool load_gather(const std::string &path, named_format format, gather &g, std::vector<std::string> &lines)
{
    g = gather();
    lines.clear();
    file_report r;
    array_buffer array;
    inspect_options options;
    options.format = format;
    options.keep_array = true;
    inspect(path, options, array, r);
    if (!r.seismic()) {
        lines.push_back(path + ": " + r.error);
        return false;
    }
    lines = r.query.lines;
    lines.insert(lines.end(), r.read.lines.begin(), r.read.lines.end());
    if (!r.read_ok()) {
        array.done();
        return false;
    }
    g.title = native_to_utf8(file_name(path));
    g.ntraces = r.ntraces;
    g.nsamples = r.nsamples;
    g.dt = r.dt > 0 && std::isfinite(r.dt) ? r.dt : 0.0;
    const std::size_t n = std::size_t(r.ntraces) * std::size_t(r.nsamples);
    if (n > 0)
        g.samples.assign(array.data(), array.data() + n);
    array.done();
    g.trace_samples.assign(std::size_t(g.ntraces), g.nsamples);
    if (r.is_seg2()) {
        seg2_labels(r, g);
        columns_of_own_lengths(g);
    } else {
        su_labels(r, g);
    }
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
