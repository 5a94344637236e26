// The report's page: one HTML file with its style inline, no script, the
// map drawn as inline SVG, the pictures beside it in the same folder.
#include "survey_report.h"

#include "paths.h"
#include "numbers.h"
#include "text_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// Text for HTML: the five characters that mean something there escaped;
// the bytes of library lines and SEG-2 strings as Latin-1 characters.
std::string escaped(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    return out;
}

std::string path_text(const std::string &native) { return escaped(native_to_utf8(native)); }

std::string line_text(const std::string &line) { return escaped(latin1_to_utf8(line)); }

// A picture's name as a relative URL: every byte but letters, digits and
// -_. percent-encoded.
std::string url(const std::string &name)
{
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string milliseconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", seconds * 1000);
    return text;
}

std::string interval_ms(float dt) { return milliseconds(float_as_decimal(dt)); }

std::string size_text(std::int64_t bytes)
{
    char text[32];
    if (bytes < 0)
        return "";
    if (bytes < 10000)
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    else if (bytes < 10000000)
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

std::string trace_list(const std::vector<std::int32_t> &traces)
{
    std::string s;
    for (std::int32_t t : traces)
        s += (s.empty() ? "" : ", ") + std::to_string(t);
    return s;
}

const char *const page_style = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; margin: 0 0 .5em; overflow-wrap: anywhere; }
table.numbers { border-collapse: collapse; margin-bottom: 1em; }
table.numbers th { text-align: left; padding: .1em 1em .1em 0; font-weight: normal; color: #555; }
table.numbers td { padding: .1em 0; }
table.records { border-collapse: collapse; font-size: .9em; }
table.records th, table.records td { border-bottom: 1px solid #ddd; padding: .3em .5em; vertical-align: top; text-align: left; }
table.records td.n { text-align: right; white-space: nowrap; }
table.records td.file { white-space: nowrap; }
table.records td.flags { max-width: 22em; }
table.records tr.flagged { background: #fff3f0; }
table.records img { display: block; border: 1px solid #ccc; }
.flag { display: inline-block; background: #c0392b; color: #fff; border-radius: 3px; padding: 0 .35em; margin: 0 .2em .2em 0; white-space: nowrap; }
.flag.count0 { background: #bbb; }
pre.lines { margin: .3em 0 0; font-size: .85em; white-space: pre-wrap; color: #700; }
svg.map { border: 1px solid #ccc; background: #fcfcfc; margin-bottom: 1.5em; }
)";

// The map: records down, in row order, positions across; each record's
// receiver span a line, its source a dot (red when the record is flagged).
std::string survey_map(const std::vector<survey_record> &records)
{
    double lo = 0, hi = 0;
    bool any = false;
    auto take = [&](double x) {
        lo = any ? std::min(lo, x) : x;
        hi = any ? std::max(hi, x) : x;
        any = true;
    };
    for (const survey_record &r : records) {
        if (r.source)
            take(r.source->x);
        if (r.receiver_first) {
            take(*r.receiver_first);
            take(*r.receiver_last);
        }
    }
    if (!any)
        return "<p>No record gives a source or receiver position.</p>\n";
    if (hi == lo) {
        lo -= 1;
        hi += 1;
    }
    const int width = 900, left = 20, right = 20, top = 34, bottom = 20;
    const double row = records.size() > 1 ? std::max(0.3, std::min(8.0, 600.0 / static_cast<double>(records.size()))) : 8;
    const int height = top + bottom + static_cast<int>(std::ceil(row * static_cast<double>(records.size())));
    auto px = [&](double x) { return left + (x - lo) / (hi - lo) * (width - left - right); };
    std::string s = "<svg class=\"map\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\">\n";
    s += "<title>Source position (dot) and receiver span (line) of each record, in the order of the table</title>\n";
    // Ticks at round values of the position.
    const double span = hi - lo;
    double step = std::pow(10.0, std::floor(std::log10(span / 5)));
    if (span / step > 10)
        step *= span / step > 25 ? 5 : 2;
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) {
        const std::string x = number(px(t));
        s += "<line x1=\"" + x + "\" y1=\"" + std::to_string(top - 4) + "\" x2=\"" + x + "\" y2=\"" +
             std::to_string(height - bottom) + "\" stroke=\"#eee\"/>";
        s += "<text x=\"" + x + "\" y=\"" + std::to_string(top - 7) +
             "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">" + number(std::fabs(t) < step * 1e-9 ? 0 : t) +
             "</text>\n";
    }
    s += "<text x=\"4\" y=\"12\" font-size=\"11\" fill=\"#555\">position (source: dot; receivers: line), a row per "
         "record down</text>\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const survey_record &r = records[i];
        if (!r.source && !r.receiver_first)
            continue;
        const std::string y = number(top + row * (static_cast<double>(i) + 0.5));
        s += "<g><title>" + path_text(r.path) + "</title>";
        if (r.receiver_first)
            s += "<line x1=\"" + number(px(*r.receiver_first)) + "\" y1=\"" + y + "\" x2=\"" +
                 number(px(*r.receiver_last)) + "\" y2=\"" + y + "\" stroke=\"#7f8c8d\" stroke-width=\"" +
                 number(std::max(1.0, row * 0.5)) + "\"/>";
        if (r.source)
            s += "<circle cx=\"" + number(px(r.source->x)) + "\" cy=\"" + y + "\" r=\"" +
                 number(std::max(1.5, std::min(4.0, row * 0.5))) + "\" fill=\"" +
                 (r.flags.empty() ? "#2c6fbb" : "#c0392b") + "\"/>";
        s += "</g>\n";
    }
    s += "</svg>\n";
    return s;
}

std::string flag_cell(const survey_record &r)
{
    std::string s;
    for (const std::string &f : r.flags) {
        s += "<span class=\"flag\">" + escaped(f);
        if (f == "dead-traces")
            s += ": " + trace_list(r.dead_traces);
        else if (f == "clipped-traces")
            s += ": " + trace_list(r.clipped_traces);
        s += "</span>";
    }
    if (!r.lines.empty()) {
        s += "<pre class=\"lines\">";
        for (const std::string &line : r.lines)
            s += line_text(line) + "\n";
        s += "</pre>";
    }
    return s;
}

// The folder that every record's path begins with ("" when they share
// none), with its separator: the page names the records below it.
std::string common_folder(const std::vector<survey_record> &records)
{
    if (records.empty())
        return "";
    std::string prefix = records[0].path;
    for (const survey_record &r : records) {
        std::size_t n = 0;
        while (n < prefix.size() && n < r.path.size() && prefix[n] == r.path[n])
            ++n;
        prefix.resize(n);
    }
    const std::size_t cut = prefix.find_last_of("/\\");
    return cut == std::string::npos ? "" : prefix.substr(0, cut + 1);
}

std::string record_row(const survey_record &r, std::size_t folder_length)
{
    std::string s = r.flags.empty() ? "<tr>" : "<tr class=\"flagged\">";
    if (!r.thumbnail.empty())
        s += "<td><a href=\"" + url(r.picture) + "\"><img src=\"" + url(r.thumbnail) + "\" width=\"240\" height=\"150\" alt=\"" +
             path_text(r.path) + "\"></a></td>";
    else
        s += "<td></td>";
    s += "<td class=\"file\" title=\"" + path_text(r.path) + "\">" + path_text(r.path.substr(folder_length)) + "</td>";
    auto cell = [&](const std::string &text) { s += "<td class=\"n\">" + text + "</td>"; };
    if (!r.readable) {
        for (int k = 0; k < 8; ++k)
            cell("");
    } else {
        cell(r.field_record ? std::to_string(*r.field_record) : "");
        cell(std::to_string(r.traces));
        cell(std::to_string(r.samples));
        cell(interval_ms(r.dt) + " ms");
        cell(r.delay ? milliseconds(*r.delay) + " ms" : "");
        cell(r.source ? number(r.source->x) + (r.source->y ? ", " + number(*r.source->y) : "") : "");
        cell(r.receiver_first ? number(*r.receiver_first) + " to " + number(*r.receiver_last) : "");
        cell(r.acquired ? escaped(*r.acquired) : "");
    }
    cell(size_text(r.size));
    s += "<td class=\"flags\">" + flag_cell(r) + "</td></tr>\n";
    return s;
}

} // namespace

std::string survey_html(const std::vector<survey_record> &records, const survey_summary &s)
{
    const std::string folder = common_folder(records);
    const std::string title = folder.empty() ? "seisio report" : native_to_utf8(folder);
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"generator\" content=\"seisio report\">\n<title>Survey report: " +
                    escaped(title) + "</title>\n<style>" + page_style + "</style>\n</head>\n<body>\n";
    h += "<h1>Survey report: " + escaped(title) + "</h1>\n<table class=\"numbers\">\n";
    auto row = [&](const std::string &name, const std::string &value) {
        h += "<tr><th>" + name + "</th><td>" + value + "</td></tr>\n";
    };
    row("Records", std::to_string(s.records) + " (" + std::to_string(s.readable) + " read" +
                       (s.skipped ? ", " + std::to_string(s.skipped) + (s.skipped == 1 ? " other file" : " other files") + " skipped" : "") + ")");
    row("First acquisition", s.first_acquired ? escaped(*s.first_acquired) : "not given");
    row("Last acquisition", s.last_acquired ? escaped(*s.last_acquired) : "not given");
    row("Common interval", s.common_dt ? interval_ms(*s.common_dt) + " ms" : "none");
    row("Common sample count", s.common_samples ? std::to_string(*s.common_samples) : "none");
    std::string flags;
    for (std::size_t k = 0; k < survey_flag_count; ++k)
        flags += std::string("<span class=\"flag") + (s.flag_counts[k] ? "" : " count0") + "\">" +
                 survey_flag_names[k] + ": " + std::to_string(s.flag_counts[k]) + "</span> ";
    row("Flags", flags);
    h += "</table>\n";
    h += survey_map(records);
    h += "<table class=\"records\">\n<thead><tr><th>Picture</th><th>File</th><th>Field record</th><th>Traces</th>"
         "<th>Samples</th><th>Interval</th><th>Delay</th><th>Source</th><th>Receivers</th><th>Acquired</th>"
         "<th>Size</th><th>Flags</th></tr></thead>\n<tbody>\n";
    for (const survey_record &r : records)
        h += record_row(r, folder.size());
    h += "</tbody>\n</table>\n</body>\n</html>\n";
    return h;
}

} // namespace cli
