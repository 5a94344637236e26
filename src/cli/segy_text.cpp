#include "segy_text.h"

#include "printers.h"
#include "segy/segy_ebcdic.h"
#include "segy/segy_writer.h"
#include "seisio_version.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::size_t width = segy_text_line_length - 4;  // after "C 1 "
constexpr std::size_t survey_lines_end = 35;             // lines 36 to 40 are fixed
constexpr std::size_t least_input_lines = 8;             // kept for inputs from the notes
constexpr std::size_t note_width = width - 5;            // after "NOTE "

constexpr const char *key_names[survey_strings::key_count] = {"CLIENT", "COMPANY", "LINE_ID", "JOB_ID",
                                                              "INSTRUMENT", "OBSERVER", "UNITS"};

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view v)
{
    std::size_t a = 0, b = v.size();
    while (a < b && space(v[a]))
        ++a;
    while (b > a && space(v[b - 1]))
        --b;
    return std::string(v.substr(a, b - a));
}

// A path cut to `n` characters from its start, its end kept.
std::string tail(const std::string &path, std::size_t n)
{
    return path.size() <= n ? path : "..." + path.substr(path.size() - (n - 3));
}

} // namespace

void take_survey_strings(const file_report &r, survey_strings &s)
{
    std::string date, time;
    for (std::size_t i = 0; i < r.file_strings_end; ++i) {
        const std::string_view text = r.text(r.seg2_strings[i]);
        // NOTE's lines may follow its keyword on lines of their own.
        if (text.substr(0, 4) == "NOTE" && (text.size() == 4 || space(text[4]))) {
            if (s.have_notes)
                continue;
            std::size_t at = 4;
            while (at < text.size()) {
                std::size_t end = at;
                while (end < text.size() && text[end] != '\r' && text[end] != '\n')
                    ++end;
                const std::string line = trimmed(text.substr(at, end - at));
                if (!line.empty())
                    s.notes.push_back(line);
                at = end + 1;
            }
            continue;
        }
        std::string_view keyword, value;
        split_keyword(text, &keyword, &value);
        for (int k = 0; k < survey_strings::key_count; ++k)
            if (keyword == key_names[k] && s.values[k].empty())
                s.values[k] = trimmed(value);
        if (keyword == "ACQUISITION_DATE")
            date = trimmed(value);
        if (keyword == "ACQUISITION_TIME")
            time = trimmed(value);
    }
    s.have_notes = s.have_notes || !s.notes.empty();
    if (!date.empty() || !time.empty()) {
        if (s.first_date.empty() && s.first_time.empty()) {
            s.first_date = date;
            s.first_time = time;
        }
        s.last_date = date;
        s.last_time = time;
    }
}

void take_segy_text(const file_report &r, survey_strings &s)
{
    if (s.have_kept || !r.have_segy_layout)
        return;
    s.have_kept = true;
    std::vector<std::string> lines;
    for (int k = 0; k < ::segy_text_lines; ++k) {
        std::string line;
        for (int i = 0; i < segy_text_line_length; ++i) {
            const std::uint8_t b = r.segy.text[k * segy_text_line_length + i];
            const std::uint8_t c = r.segy.ebcdic ? segy_ebcdic_to_latin1[b] : b;
            line += c < 0x20 || (c >= 0x7F && c < 0xA0) ? ' ' : static_cast<char>(c);  // control characters
        }
        // "C 1 " to "C40 ", as the lines should begin.
        if (line[0] == 'C' && (line[1] == ' ' || (line[1] >= '0' && line[1] <= '9')) && line[2] >= '0' &&
            line[2] <= '9' && line[3] == ' ')
            line.erase(0, 4);
        lines.push_back(trimmed(line));
    }
    // A file of seisio's own: its last five lines say what it holds, which
    // the new file says anew.
    if (lines[37].rfind("WRITTEN BY SEISIO ", 0) == 0)
        lines.resize(survey_lines_end);
    for (const std::string &line : lines)
        if (!line.empty() && line.rfind("SEG-Y_REV", 0) != 0 && line.rfind("END TEXTUAL HEADER", 0) != 0 &&
            line.rfind("END EBCDIC", 0) != 0)
            s.kept.push_back(line);
}

std::vector<std::string> segy_text_lines(const survey_strings &s, const std::vector<std::string> &inputs,
                                         const segy_text_facts &facts)
{
    std::vector<std::string> lines;
    auto pair = [&](int a, const char *la, int b, const char *lb) {
        std::string line;
        if (!s.values[a].empty())
            line = std::string(la) + " " + s.values[a];
        if (!s.values[b].empty())
            line += (line.empty() ? "" : "  ") + std::string(lb) + " " + s.values[b];
        if (!line.empty())
            lines.push_back(line);
    };
    pair(survey_strings::client, "CLIENT", survey_strings::company, "COMPANY");
    pair(survey_strings::line_id, "LINE", survey_strings::job_id, "JOB");
    pair(survey_strings::instrument, "INSTRUMENT", survey_strings::observer, "OBSERVER");
    const std::string first = trimmed(s.first_date + " " + s.first_time);
    const std::string last = trimmed(s.last_date + " " + s.last_time);
    if (!first.empty())
        lines.push_back("ACQUIRED " + first + (last != first && !last.empty() ? " TO " + last : ""));
    if (!s.values[survey_strings::units].empty())
        lines.push_back("UNITS " + s.values[survey_strings::units]);
    // The notes leave room for the inputs.
    const std::size_t input_lines = std::min(inputs.size(), least_input_lines);
    for (const std::string &note : s.notes)
        for (std::size_t at = 0; at < note.size() && lines.size() + input_lines < survey_lines_end;) {
            // Long notes go on over lines, broken at a blank where there is one.
            std::size_t n = std::min(note.size() - at, note_width);
            if (at + n < note.size()) {
                const std::size_t blank = note.rfind(' ', at + n);
                if (blank != std::string::npos && blank > at)
                    n = blank - at;
            }
            lines.push_back("NOTE " + trimmed(std::string_view(note).substr(at, n)));
            at += n;
            while (at < note.size() && note[at] == ' ')
                ++at;
        }
    for (const std::string &line : s.kept) {
        if (lines.size() + input_lines >= survey_lines_end)
            break;
        lines.push_back(line);
    }
    const std::size_t room = survey_lines_end - lines.size();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs.size() > room && i + 1 == room) {
            lines.push_back("AND " + std::to_string(inputs.size() - i) + " MORE INPUT FILES");
            break;
        }
        lines.push_back("INPUT " + tail(inputs[i], width - 6));
    }
    lines.resize(survey_lines_end);
    lines.push_back(std::to_string(facts.traces) + (facts.traces == 1 ? " TRACE OF " : " TRACES OF ") +
                    std::to_string(facts.samples) + " SAMPLES AT " + facts.interval);
    lines.push_back(facts.ibm ? "SAMPLES IN IBM FLOATS (FORMAT 1)" : "SAMPLES IN IEEE FLOATS (FORMAT 5)");
    lines.push_back(std::string("WRITTEN BY SEISIO ") + SEISIO_VERSION + " CONVERT");
    lines.push_back("SEG-Y_REV2.0");
    lines.push_back("END TEXTUAL HEADER");
    return lines;
}

} // namespace cli
