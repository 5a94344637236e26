// seisio info's text block of a file: one labelled field a line, texts as
// stored.
#include "printers.h"
#include "printers_internal.h"

#include "damage.h"

#include <cstdio>

namespace cli {

namespace {

// The names go with the codes that seg2_quarter_bytes gives a size for; a code added to one
// belongs in the other.
const char *code_name(int code)
{
    switch (code) {
    case 1: return "16-bit integers";
    case 2: return "32-bit integers";
    case 3: return "20-bit floating point";
    case 4: return "32-bit floats";
    case 5: return "64-bit floats";
    default: return "non-standard";
    }
}

constexpr int label_width = 19;
// Two spaces of indent and the label's 19 make 21, the column where field starts its values, so
// further lines stand under the first.
const std::string continuation(2 + label_width, ' ');

// The label must not be longer than label_width: the subtraction is unsigned and would wrap to a
// huge count. "format" has 6 characters and gets 13 spaces after it.
void field(std::string &out, const char *label, const std::string &value)
{
    out += "  ";
    out += label;
    out.append(static_cast<std::size_t>(label_width) - std::string_view(label).size(), ' ');
    out += value;
    out += '\n';
}

// A stored text for a terminal: line breaks continue on the next line
// under the first, other control bytes are shown as \xHH, everything else
// is kept as stored.
std::string displayed(std::string_view text)
{
    std::string s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Where plain char is signed, bytes from 0x80 up would be negative and pass for control
        // bytes in the test below.
        const unsigned char c = static_cast<unsigned char>(text[k]);
        // The CR of a CR LF pair is left out so that the pair makes one line break. A CR on its
        // own is a break too.
        if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            s += '\n';
            s += continuation;
        } else if (c < 0x20 && c != '\t') {
            // Four characters and the terminating zero fit: byte 0x01 becomes \x01.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else if (c == 0x7F) {
            s += "\\x7F";
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

// An empty list prints nothing, not even the label. Only the first line goes through field; the
// rest are indented to its value column.
void lines_field(std::string &out, const char *label, const std::vector<std::string> &lines)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k == 0)
            field(out, label, displayed(lines[k]));
        else
            out += continuation + displayed(lines[k]) + '\n';
    }
}

// The colon appears just when there are lines for call_field to print below. A call without an
// error can still have left lines, which then count as warnings.
std::string call_summary(const call_result &c)
{
    if (c.error)
        return c.lines.empty() ? "failed" : "failed:";
    return c.lines.empty() ? "ok" : "ok, with warnings:";
}

void call_field(std::string &out, const char *label, const call_result &c)
{
    field(out, label, call_summary(c));
    for (const std::string &line : c.lines)
        out += continuation + displayed(line) + '\n';
}

} // namespace

std::string info_text(const file_report &r)
{
    std::string out = r.path + '\n';
    std::string format = format_name(r);
    if (r.kind == file_kind::seg2_reversed)
        format += ", big-endian (the reversed byte order)";
    else
        format += r.order == su_byte_order::little ? ", little-endian" : ", big-endian";
    if (r.is_seg2() && r.have_file_block)
        format += ", revision " + std::to_string(r.file_block.revision);
    const bool segy = r.kind == file_kind::segy && r.have_segy_layout;
    if (segy)
        format += ", revision " + segy_revision(r.segy);
    field(out, "format", format);
    if (r.is_seg2() ? r.have_file_block : true)
        field(out, "traces", std::to_string(declared_traces(r)));
    std::int64_t lo = 0, hi = 0;
    if (sample_range(r, &lo, &hi))
        field(out, "samples per trace",
              lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi));
    if (r.query.error == 0 && !interval_known(r)) {
        field(out, "sample interval", "unknown (trace 1 gives no SAMPLE_INTERVAL)");
        field(out, "record length", "unknown");
    } else if (r.query.error == 0) {
        if (segy)
            field(out, "sample interval",
                  plain_decimal(r.dt) + " s (" + plain_decimal(r.segy.interval > 0 ? r.segy.interval : r.dt * 1e6) +
                      " microseconds)");
        else if (r.kind == file_kind::su && r.su_header_count() > 0)
            field(out, "sample interval",
                  plain_decimal(r.dt) + " s (dt " +
                      counted(su_load16(r.su_first + su_dt_offset, r.order), "microsecond") + ")");
        else
            field(out, "sample interval", plain_decimal(r.dt) + " s");
        field(out, "record length", plain_decimal(record_length(r)) + " s");
    }
    if (r.is_seg2()) {
        const auto codes = format_codes(r);
        std::vector<std::string> lines;
        for (const auto &c : codes)
            lines.push_back(std::to_string(c.first) + " (" + code_name(c.first) + "): " + std::to_string(c.second) +
                            (c.second == 1 ? " trace" : " traces"));
        if (!lines.empty())
            lines_field(out, "data format codes", lines);
    } else if (segy) {
        field(out, "sample format", segy_sample_format(r.segy) + ", read as 32-bit floats");
        std::string text = r.segy.ebcdic ? "EBCDIC" : "ASCII";
        if (r.segy.extended_headers > 0)
            text += ", and " + std::to_string(r.segy.extended_headers) + " extended textual header" +
                    (r.segy.extended_headers == 1 ? "" : "s");
        field(out, "textual header", text);
    } else {
        field(out, "samples", "32-bit floats");
    }
    // Where the file's bytes are: SEG-2 blocks and strings before the first
    // trace, then the traces.
    const std::int64_t head = r.is_seg2() && !r.traces.empty() ? r.traces.front().block.offset
                              : segy                            ? r.segy.first_trace
                                                                : 0;
    const std::int64_t in_traces = trace_bytes(r);
    const std::int64_t rest = r.size - head - in_traces;
    std::string bytes = std::to_string(r.size) + " in the file: ";
    if (head > 0)
        bytes += std::to_string(head) + " before the first trace, ";
    bytes += std::to_string(in_traces) + " in the traces";
    if (rest > 0)
        bytes += ", " + std::to_string(rest) + " in none";
    else if (rest < 0)
        bytes += ", " + std::to_string(-rest) + " more than the file holds";
    field(out, "bytes", bytes);
    if (r.is_seg2() && r.file_strings_end > 0) {
        std::vector<std::string> texts;
        for (std::size_t s = 0; s < r.file_strings_end; ++s)
            texts.emplace_back(r.text(r.seg2_strings[s]));
        lines_field(out, "file strings", texts);
    }
    std::vector<std::string> warnings = r.warnings_first;
    warnings.insert(warnings.end(), r.warnings.begin(), r.warnings.end());
    if (!warnings.empty())
        lines_field(out, "warnings", warnings);
    call_field(out, "header query", r.query);
    if (r.read.run)
        call_field(out, "trace read", r.read);
    else
        field(out, "trace read", "not run: the header query failed");
    return out;
}

} // namespace cli
