// Writes the files that the GDL tests read through SEISIO_READ_SEG2_HEADERS
// and SEISIO_READ_SU_HEADERS, and what each must give:
//   <dir>/header_cases.txt     one line per case: routine (seg2 or su),
//                              expected STATUS, file name (within <dir>)
//   <dir>/header_cases_be.txt  the same for the big-endian SU files
//   <dir>/header_cases_large.txt  crafted SEG-2 files of every trace pointer
//                              (16,383) on shared or overlapping blocks or
//                              on blocks 2 bytes apart, and
//                              the results too large to make, with
//                              header_large_expected_stderr.txt
//   <dir>/<file>               the file (absent for the missing ones)
//   <dir>/<file>.want          for STATUS 0: the header values as
//                              tests/gdl/gdl_headers_dump.pro prints them
//   <dir>/header_expected_stderr.txt  everything GDL writes to standard
//                              error while it reads header_cases.txt in order
//
// The expected values are the ones written here, spelled out per case: the
// tags and values of each SEG-2 file, and for SU every header word of every
// trace set to its own value.
//
// The dump, one line each:
//   traces <n>
//   file_strings <k>                     (SEG-2 only; 0 when there are none)
//   file <TAG> <value>                   (SEG-2 only, one per FILE_STRINGS tag)
//   <trace> <TAG> <IDL type code> <value>  every tag of every trace, in order
// Strings are written with every byte outside '!'..'~', and '"' and '\',
// as \xHH; the empty string as "".  FLOATs as the hex digits of their bits,
// arrays as their elements separated by blanks.
//
// Usage: make_header_cases <output folder>
#include "header_lines.h"
#include "seg2_crafted.h"
#include "seg2_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;  // "...\0..."s keeps the NUL
using bytes = std::vector<std::uint8_t>;

struct writer {
    std::string dir;
    std::string cases, cases_be, stderr_text, cases_large, stderr_large;
    bool ok = true;

    void file(const std::string &name, const bytes &b)
    {
        std::FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            ok = false;
            return;
        }
        if (!b.empty() && std::fwrite(b.data(), 1, b.size(), f) != b.size())
            ok = false;
        if (std::fclose(f) != 0)
            ok = false;
    }
    void text(const std::string &name, const std::string &s) { file(name, bytes(s.begin(), s.end())); }
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

// ---------------------------------------------------------------- SEG-2

// A tag and its value in each trace (or the one value of FILE_STRINGS).
struct tag_values {
    std::string tag;
    std::vector<std::string> values;
};

struct seg2_case {
    std::string name;
    seg2w::file f;
    std::vector<tag_values> file_tags;   // FILE_STRINGS, in order
    std::vector<tag_values> trace_tags;  // after TRACE, NSAMPLES, FORMAT_CODE
    long cut = -1;                       // file size after truncation; -1: whole
    bool raw = false;                    // the file is written already
};

seg2w::trace strings_trace(std::vector<std::string> strings, std::int8_t code = 4,
                           std::uint32_t nsamples = 4)
{
    seg2w::trace t;
    t.strings = std::move(strings);
    t.code = code;
    t.nsamples = nsamples;
    t.data = seg2w::encode_float32({1.0f, -2.0f, 0.5f, 0.25f});
    return t;
}

// File offset of string k of trace i (each entry: 2 + text + terminator).
std::size_t string_offset(const seg2w::built &b, const seg2w::file &f, std::size_t i, std::size_t k)
{
    const std::size_t T = f.terminator > 0 ? std::size_t(f.terminator) : 0;
    std::size_t at = b.trace_offsets[i] + 32;
    for (std::size_t j = 0; j < k; ++j)
        at += 2 + f.traces[i].strings[j].size() + T;
    return at;
}

void add_seg2(writer &w, seg2_case c)
{
    if (!c.raw) {
        bytes b = seg2w::build(c.f).data;
        if (c.cut >= 0)
            b.resize(std::size_t(c.cut));
        w.file(c.name, b);
    }
    const std::size_t n = c.f.traces.size();
    std::string d = "traces " + std::to_string(n) + "\n";
    d += "file_strings " + std::to_string(c.file_tags.size()) + "\n";
    for (const auto &t : c.file_tags)
        d += "file " + t.tag + " " + escape(t.values.at(0)) + "\n";
    for (std::size_t i = 0; i < n; ++i) {
        const auto &tr = c.f.traces[i];
        const std::string at = std::to_string(i + 1) + " ";
        d += at + "TRACE 3 " + std::to_string(i + 1) + "\n";
        d += at + "NSAMPLES 3 " + std::to_string(std::int32_t(tr.nsamples)) + "\n";
        d += at + "FORMAT_CODE 2 " + std::to_string(int(tr.code)) + "\n";
        for (const auto &t : c.trace_tags)
            d += at + t.tag + " 7 " + escape(t.values.at(i)) + "\n";
    }
    w.text(c.name + ".want", d);
    w.cases += "seg2 0 " + c.name + "\n";
}

// A SEG-2 file that the routine must refuse with `message` (its own words,
// after the path and ": " unless the message begins with the path).
void add_seg2_failure(writer &w, const std::string &name, const bytes *b, const std::string &message)
{
    if (b)
        w.file(name, *b);
    w.cases += "seg2 1 " + name + "\n";
    w.stderr_text += "% SEISIO_READ_SEG2_HEADERS: " + message + "\n";
}

seg2w::file two_traces()
{
    seg2w::file f;
    f.strings = {"JOB_ID 17"};
    f.traces = {strings_trace({"CHANNEL_NUMBER 1", "DELAY 0.0"}),
                strings_trace({"CHANNEL_NUMBER 2", "DELAY 0.0"})};
    return f;
}

void seg2_cases(writer &w)
{
    // Every string case in one file of three traces.
    {
        seg2_case c;
        c.name = "strings.sg2";
        c.f.strings = {"ACQUISITION_DATE 14/MAR/2024", "NOTE \r\nLINE ONE\r\nLINE TWO",
                       "CLIENT\tTAB\tSEPARATED", "ACQUISITION_DATE 15/MAR/2024"};
        c.file_tags = {{"ACQUISITION_DATE", {"15/MAR/2024"}},
                       {"NOTE", {"\r\nLINE ONE\r\nLINE TWO"}},
                       {"CLIENT", {"TAB\tSEPARATED"}}};
        c.f.traces = {
            strings_trace({"CHANNEL_NUMBER 1", "RECEIVER_LOCATION 10.5", "NOTE \nfirst line\nsecond line\n",
                           "STACK 1", "STACK 2", "2ND_GAIN 6", "SOURCE SLEDGE  ",
                           "DATUM 100\0GARBAGE"s}),
            // A data format code and a sample count as stored: signed
            // byte, and 2^31 + 1 as the 32-bit value it is.
            strings_trace({"CHANNEL_NUMBER 2", "RECEIVER_LOCATION\t \t12.5", "CDP_NUMBER 7", "low-cut 10",
                           "Stack 3", "POLARITY", "SKEW   ", "SOURCE_SPECS A\x01" "B\0junk"s,
                           "RECEIVER_SPECS \x01X"},
                          -3, 0x80000001u),
            strings_trace({"CHANNEL_NUMBER 3", "LOW_CUT 12", "TRACE 99", "nsamples x", "FORMAT_CODE y",
                           "END 1", "A$B c", "$D e", "", "  LEADING SPACES", "LINE_ID Z\xC3\xBCrich",
                           "GER\xC3\x84T 5", "\xE9TAT 3"}),
        };
        c.trace_tags = {
            {"CHANNEL_NUMBER", {"1", "2", "3"}},
            {"RECEIVER_LOCATION", {"10.5", "12.5", ""}},
            {"NOTE", {"\nfirst line\nsecond line\n", "", ""}},
            {"STACK", {"2", "3", ""}},
            {"_2ND_GAIN", {"6", "", ""}},
            {"SOURCE", {"SLEDGE  ", "", ""}},
            {"DATUM", {"100", "", ""}},
            {"CDP_NUMBER", {"", "7", ""}},
            {"LOW_CUT", {"", "10", "12"}},
            {"POLARITY", {"", "", ""}},
            {"SKEW", {"", "", ""}},
            {"SOURCE_SPECS", {"", "A\x01" "B", ""}},
            {"RECEIVER_SPECS", {"", "\x01X", ""}},
            {"_TRACE", {"", "", "99"}},
            {"_NSAMPLES", {"", "", "x"}},
            {"_FORMAT_CODE", {"", "", "y"}},
            {"_END", {"", "", "1"}},
            {"A$B", {"", "", "c"}},
            {"_$D", {"", "", "e"}},
            {"_", {"", "", "LEADING SPACES"}},
            {"LINE_ID", {"", "", "Z\xC3\xBCrich"}},
            {"GER__T", {"", "", "5"}},
            {"_TAT", {"", "", "3"}},
        };
        add_seg2(w, c);
    }
    // Other string terminator sizes.
    for (int T : {0, 2, 4}) {
        seg2_case c;
        c.name = "terminator" + std::to_string(T) + ".sg2";
        c.f = two_traces();
        c.f.terminator = std::int8_t(T);
        c.file_tags = {{"JOB_ID", {"17"}}};
        c.trace_tags = {{"CHANNEL_NUMBER", {"1", "2"}}, {"DELAY", {"0.0", "0.0"}}};
        add_seg2(w, c);
    }
    // Traces with 0 to 4 strings in one file, a keyword repeated on some.
    {
        seg2_case c;
        c.name = "ragged.sg2";
        const int n = 40;
        std::vector<tag_values> tags(4);
        for (int k = 0; k < 4; ++k)
            tags[std::size_t(k)].tag = "S" + std::to_string(k);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> s;
            for (int k = 0; k < 4; ++k) {
                std::string v = k < i % 5 ? std::to_string(i) + "." + std::to_string(k) : "";
                if (!v.empty())
                    s.push_back("S" + std::to_string(k) + " " + v);
                if (k == 0 && i % 7 == 3)
                    v = "again" + std::to_string(i);
                tags[std::size_t(k)].values.push_back(v);
            }
            if (i % 7 == 3)
                s.push_back("S0 again" + std::to_string(i));
            c.f.traces.push_back(strings_trace(s));
        }
        c.trace_tags = tags;
        add_seg2(w, c);
    }
    // A text cut off by the end of the file: taken as far as it goes.
    {
        seg2_case c;
        c.name = "cut_text.sg2";
        c.f.traces = {strings_trace({"CHANNEL_NUMBER 1", "SOURCE_LOCATION 5.00"}),
                      strings_trace({"CHANNEL_NUMBER 2", "SOURCE_LOCATION 123.75"})};
        const auto b = seg2w::build(c.f);
        c.cut = long(string_offset(b, c.f, 1, 1) + 2 + std::strlen("SOURCE_LOCATION 12"));
        c.trace_tags = {{"CHANNEL_NUMBER", {"1", "2"}}, {"SOURCE_LOCATION", {"5.00", "12"}}};
        add_seg2(w, c);
    }
    // A file that ends inside a string's length: the run ends there.
    {
        seg2_case c;
        c.name = "cut_length.sg2";
        c.f.traces = {strings_trace({"CHANNEL_NUMBER 1", "DELAY 0.5"}),
                      strings_trace({"CHANNEL_NUMBER 2", "DELAY 1.5"})};
        const auto b = seg2w::build(c.f);
        c.cut = long(string_offset(b, c.f, 1, 1) + 1);
        c.trace_tags = {{"CHANNEL_NUMBER", {"1", "2"}}, {"DELAY", {"0.5", ""}}};
        add_seg2(w, c);
    }
    // File descriptor strings longer than the routine's first window on
    // them (128 KiB), the last keyword beyond it.
    {
        seg2_case c;
        c.name = "long_file_strings.sg2";
        for (int k = 0; k < 3000; ++k)
            c.f.strings.push_back("NOTE_" + std::to_string(k % 5) + " " + std::string(40, char('a' + k % 26)) +
                                  std::to_string(k));
        c.f.strings.push_back("LAST_ONE yes");
        for (int k = 0; k < 5; ++k)
            c.file_tags.push_back({"NOTE_" + std::to_string(k),
                                   {std::string(40, char('a' + (2995 + k) % 26)) + std::to_string(2995 + k)}});
        c.file_tags.push_back({"LAST_ONE", {"yes"}});
        c.f.traces = {strings_trace({"CHANNEL_NUMBER 1"})};
        c.trace_tags = {{"CHANNEL_NUMBER", {"1"}}};
        add_seg2(w, c);
    }
    // A string of 60,000 bytes (a block larger than any read so far), a
    // smaller block after it, and the trace pointers in the other order
    // than the blocks.
    {
        seg2_case c;
        c.name = "long_note.sg2";
        const std::string note(60000, 'n');
        c.f.traces = {strings_trace({"CHANNEL_NUMBER 1", "NOTE " + note}),
                      strings_trace({"CHANNEL_NUMBER 2"})};
        c.trace_tags = {{"CHANNEL_NUMBER", {"2", "1"}}, {"NOTE", {"", note}}};
        seg2w::built b = seg2w::build(c.f);
        seg2w::put32(b.data, 32, std::uint32_t(b.trace_offsets[1]));
        seg2w::put32(b.data, 36, std::uint32_t(b.trace_offsets[0]));
        std::swap(c.f.traces[0], c.f.traces[1]);  // as the file's pointers give them
        w.file(c.name, b.data);
        c.raw = true;
        add_seg2(w, c);
    }
    // No traces: no result, the file strings all the same.
    {
        seg2_case c;
        c.name = "no_traces.sg2";
        c.f.strings = {"JOB_ID EMPTY"};
        c.file_tags = {{"JOB_ID", {"EMPTY"}}};
        add_seg2(w, c);
    }
    // No strings at all.
    {
        seg2_case c;
        c.name = "no_strings.sg2";
        c.f.traces = {strings_trace({}, 1, 8), strings_trace({}, 5, 2)};
        add_seg2(w, c);
    }

    // Files the routine refuses, each for one reason.
    w.cases += "seg2 1 missing.sg2\n";
    w.stderr_text += "% SEISIO_READ_SEG2_HEADERS: Cannot open the file " + w.path("missing.sg2") + ".\n";
    w.cases += "seg2 1 .\n";
    w.stderr_text += "% SEISIO_READ_SEG2_HEADERS: Cannot open " + w.path(".") + ": it is a folder.\n";
    {
        const std::string t = "This is a text file, not a seismic file.\n";
        bytes b(t.begin(), t.end());
        add_seg2_failure(w, "not_seismic.txt", &b, w.path("not_seismic.txt") +
                         " is not a SEG-2 file: it does not begin with the bytes 55 3A (hex).");
    }
    {
        bytes b = seg2w::build(two_traces()).data;
        b.resize(20);
        add_seg2_failure(w, "short.sg2", &b, w.path("short.sg2") +
                         " is too short for a SEG-2 file: 20 bytes, less than its 32-byte file descriptor block.");
    }
    {
        seg2w::file f = two_traces();
        f.id = 0x553A;
        bytes b = seg2w::build(f).data;
        add_seg2_failure(w, "reversed.sg2", &b, w.path("reversed.sg2") +
                         " is a SEG-2 file in the reversed byte order (its first bytes are 3A 55), "
                         "which cannot be read.");
    }
    {
        seg2w::file f = two_traces();
        f.pointer_bytes = 4;
        bytes b = seg2w::build(f).data;
        add_seg2_failure(w, "too_many_traces.sg2", &b, w.path("too_many_traces.sg2") +
                         ": the file descriptor block declares 2 traces, but its trace pointer "
                         "sub-block of 4 bytes holds at most 1.");
    }
    {
        bytes b = seg2w::build(two_traces()).data;
        b.resize(38);
        add_seg2_failure(w, "pointers_cut.sg2", &b, w.path("pointers_cut.sg2") +
                         " ends inside its trace pointers: 2 traces need 40 bytes, the file has 38.");
    }
    {
        bytes b = seg2w::build(two_traces()).data;
        seg2w::put32(b, 32, 36);
        add_seg2_failure(w, "first_pointer_early.sg2", &b, w.path("first_pointer_early.sg2") +
                         ": the descriptor block of trace 1 (file offset 36) lies before the end of the "
                         "trace pointer sub-block (file offset 40), leaving no room for the file "
                         "descriptor strings.");
    }
    {
        seg2w::file f = two_traces();
        f.terminator = -128;
        bytes b = seg2w::build(f).data;
        add_seg2_failure(w, "terminator_loop.sg2", &b, w.path("terminator_loop.sg2") +
                         ": file descriptor strings: the string terminator size of -128 bytes leads from "
                         "the string at file offset 40 back to itself; the strings cannot be read.");
    }
    // Trace 2's problems: a length below 3, a text past its block, a
    // pointer outside the file, a block cut short, a wrong id, a block size
    // below 32.
    const seg2w::file f2 = two_traces();
    const auto built2 = seg2w::build(f2);
    const std::size_t tdb2 = built2.trace_offsets[1];
    const std::string at2 = std::to_string(tdb2);
    const std::string s2 = std::to_string(tdb2 + 32);
    {
        bytes b = built2.data;
        seg2w::put16(b, tdb2 + 32, 2);
        add_seg2_failure(w, "length_two.sg2", &b, w.path("length_two.sg2") + ": trace 2: the string at file offset " +
                         s2 + " gives its length as 2 bytes; a string needs at least 3.");
    }
    {
        bytes b = built2.data;
        const unsigned B = b[tdb2 + 2] | (b[tdb2 + 3] << 8);
        seg2w::put16(b, tdb2 + 32, std::uint16_t(B));
        add_seg2_failure(w, "past_block.sg2", &b, w.path("past_block.sg2") + ": trace 2: the string at file offset " +
                         s2 + " gives its length as " + std::to_string(B) + " bytes, but only " +
                         std::to_string(B - 32) + " bytes of its block are left.");
    }
    {
        bytes b = built2.data;
        seg2w::put32(b, 36, std::uint32_t(b.size()));
        add_seg2_failure(w, "pointer_outside.sg2", &b, w.path("pointer_outside.sg2") +
                         ": the descriptor block of trace 2 (file offset " + std::to_string(b.size()) +
                         ") lies past the end of the file (" + std::to_string(b.size()) + " bytes).");
    }
    {
        bytes b = built2.data;
        seg2w::put32(b, 36, std::uint32_t(-4));
        add_seg2_failure(w, "pointer_negative.sg2", &b, w.path("pointer_negative.sg2") +
                         ": the descriptor block of trace 2 (file offset -4) lies before the start of the file.");
    }
    {
        bytes b = built2.data;
        b.resize(tdb2 + 20);
        add_seg2_failure(w, "block_cut.sg2", &b, w.path("block_cut.sg2") + ": the descriptor block of trace 2 (file offset " +
                         at2 + ") is cut off by the end of the file (" + std::to_string(b.size()) + " bytes).");
    }
    {
        bytes b = built2.data;
        seg2w::put16(b, tdb2, 0x4423);
        add_seg2_failure(w, "block_id.sg2", &b, w.path("block_id.sg2") + ": the descriptor block of trace 2 (file offset " +
                         at2 + ") does not begin with the bytes 22 44 (hex).");
    }
    {
        bytes b = built2.data;
        seg2w::put16(b, tdb2 + 2, 16);
        add_seg2_failure(w, "block_size.sg2", &b, w.path("block_size.sg2") +
                         ": the descriptor block of trace 2 gives its size as 16 bytes, less than its own 32.");
    }
    // Problems in two traces: the first in trace order is named, whether it
    // lies in the strings or in the block.
    {
        bytes b = built2.data;
        const std::size_t s1 = built2.trace_offsets[0] + 32;
        seg2w::put16(b, s1, 1);
        seg2w::put16(b, tdb2, 0);
        add_seg2_failure(w, "strings_before_block.sg2", &b, w.path("strings_before_block.sg2") +
                         ": trace 1: the string at file offset " + std::to_string(s1) +
                         " gives its length as 1 bytes; a string needs at least 3.");
    }
    {
        bytes b = built2.data;
        seg2w::put16(b, built2.trace_offsets[0], 0);
        seg2w::put16(b, tdb2 + 32, 1);
        add_seg2_failure(w, "block_before_strings.sg2", &b, w.path("block_before_strings.sg2") +
                         ": the descriptor block of trace 1 (file offset " + std::to_string(built2.trace_offsets[0]) +
                         ") does not begin with the bytes 22 44 (hex).");
    }
}

// ------------------------------------------------- crafted SEG-2 files
//
// The layouts of tests/seg2_crafted.h: many pointers on a few blocks,
// blocks inside each other's strings, a run that loops.  What their traces
// must give comes from walking each trace's block by the rules of
// docs/headers.md ("Walking the strings"); these layouts end every walk
// cleanly, so the walk below knows no problems.

// The tag of a keyword as STRUPCASE(IDL_VALIDNAME(keyword, /CONVERT_ALL))
// makes it, for keywords that are no reserved word of the language, then
// the routine's own three renamed.
std::string tag_of(const std::string &keyword)
{
    if (keyword.empty())
        return "_";
    std::string t;
    for (unsigned char c : keyword)
        t += std::isalnum(c) && c < 0x80 ? char(std::toupper(c)) : c == '$' ? '$' : '_';
    if (std::isdigit((unsigned char)keyword[0]) || keyword[0] == '$')
        t = "_" + t;
    if (t == "TRACE" || t == "NSAMPLES" || t == "FORMAT_CODE")
        t = "_" + t;
    return t;
}

// The entries of each block's space [at + 32, at + B): the file offset of
// each, in walk order.
std::vector<std::size_t> walk_space(const bytes &b, std::size_t at, int T)
{
    const std::size_t space = (b[at + 2] | (b[at + 3] << 8)) - 32;
    const std::size_t fend = std::min(space, b.size() - at - 32);
    std::vector<std::size_t> out;
    for (std::size_t p = 0; p + 2 <= fend;) {
        const std::size_t q = at + 32 + p;
        const long L = b[q] | (b[q + 1] << 8);
        if (L == 0)
            break;
        if (L < 3 || p + std::size_t(L) - 1 > space || L - 1 + T <= 0)
            throw std::logic_error("a crafted walk that does not end cleanly");
        out.push_back(q);
        p += std::size_t(L - 1 + T);
    }
    return out;
}

// The keyword and value of the entry at q (its text cut by the file's end).
std::pair<std::string, std::string> entry_text(const bytes &b, std::size_t q)
{
    const std::size_t L = b[q] | (b[q + 1] << 8);
    const std::size_t end = std::min(q + L - 1, b.size());
    std::string text(b.begin() + long(q + 2), b.begin() + long(end));
    text = text.substr(0, text.find('\0'));
    const std::size_t k = std::min(text.find(' '), text.find('\t'));
    if (k == std::string::npos)
        return {text, ""};
    const std::size_t v = text.find_first_not_of(" \t", k);
    return {text.substr(0, k), v == std::string::npos ? "" : text.substr(v)};
}

std::uint32_t get32(const bytes &b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// The dump of a crafted file whose traces all read (no file descriptor
// strings).
std::string crafted_dump(const seg2c::made &m)
{
    const int T = std::int8_t(m.data[8]);
    std::vector<std::string> tags;                  // as they first come
    std::map<std::string, int> tag_id;
    std::map<std::size_t, int> entry_tag;           // by file offset
    std::map<std::size_t, std::vector<int>> block_last;  // per block: entry offset of each tag's last, +1
    for (std::size_t at : m.pointers) {
        if (block_last.count(at))
            continue;
        std::vector<int> last;
        for (std::size_t q : walk_space(m.data, at, T)) {
            auto e = entry_tag.find(q);
            if (e == entry_tag.end()) {
                const std::string tag = tag_of(entry_text(m.data, q).first);
                if (!tag_id.count(tag)) {
                    tag_id[tag] = int(tags.size());
                    tags.push_back(tag);
                }
                e = entry_tag.emplace(q, tag_id[tag]).first;
            }
            if (last.size() <= std::size_t(e->second))
                last.resize(std::size_t(e->second) + 1, 0);
            last[std::size_t(e->second)] = int(q) + 1;
        }
        block_last[at] = last;
    }
    std::string d = "traces " + std::to_string(m.pointers.size()) + "\nfile_strings 0\n";
    for (std::size_t i = 0; i < m.pointers.size(); ++i) {
        const std::size_t at = m.pointers[i];
        const std::vector<int> &last = block_last[at];
        const std::string n = std::to_string(i + 1) + " ";
        d += n + "TRACE 3 " + std::to_string(i + 1) + "\n";
        d += n + "NSAMPLES 3 " + std::to_string(std::int32_t(get32(m.data, at + 8))) + "\n";
        d += n + "FORMAT_CODE 2 " + std::to_string(int(std::int8_t(m.data[at + 12]))) + "\n";
        for (std::size_t k = 0; k < tags.size(); ++k) {
            const int q = k < last.size() ? last[k] : 0;
            d += n + tags[k] + " 7 " + escape(q ? entry_text(m.data, std::size_t(q - 1)).second : "") + "\n";
        }
    }
    return d;
}

void add_crafted(writer &w, const std::string &name, const seg2c::made &m, bool large)
{
    w.file(name, m.data);
    w.text(name + ".want", crafted_dump(m));
    (large ? w.cases_large : w.cases) += "seg2 0 " + name + "\n";
}

void add_crafted_failure(writer &w, const std::string &name, const seg2c::made &m, bool large,
                         const std::string &message)
{
    w.file(name, m.data);
    (large ? w.cases_large : w.cases) += "seg2 1 " + name + "\n";
    (large ? w.stderr_large : w.stderr_text) += "% SEISIO_READ_SEG2_HEADERS: " + w.path(name) + ": " + message + "\n";
}

// Block B inside the first string of block A (whose text holds B's
// descriptor and B's first two strings); traces 1 and 3 take A, trace 2 B.
// With B = 47 B's run ends on A's second string, so the two runs meet
// there; with B = 38 B's run ends first, inside A's.
seg2c::made block_inside(std::uint16_t inner_size)
{
    seg2c::made m;
    m.data = seg2c::file_head(3, 12, 1);
    const std::size_t a = m.data.size(), b = a + 34;
    m.data.resize(a + 120, 0);
    seg2c::put_descriptor(m.data, a, 100, 0);
    seg2w::put16(m.data, a + 32, 43);  // 40 bytes of text: B's descriptor and strings
    seg2c::put_descriptor(m.data, b, inner_size, 0);
    seg2c::put_entry(m.data, a + 66, "Q 1");
    seg2w::put16(m.data, a + 72, 3);   // empty, and the next string is A's second
    seg2c::put_entry(m.data, a + 75, "X 1");
    seg2c::put_entry(m.data, a + 81, "Y 2");
    m.block_offsets = {a, b};
    m.pointers = {a, b, a};
    for (std::size_t i = 0; i < 3; ++i)
        seg2w::put32(m.data, 32 + 4 * i, std::uint32_t(m.pointers[i]));
    return m;
}

void crafted_cases(writer &w)
{
    // Small ones, read as they always were (every SEG-2 case of
    // header_cases.txt is also compared with the library and with seisio
    // headers, whose GDL side takes each string on its own: the files of
    // long runs go to the large list).
    {
        seg2c::shape s;
        s.ntraces = 40;
        s.block_size = 400;
        s.texts = {"CHANNEL_NUMBER 7", "DELAY 0.5", "CHANNEL_NUMBER 8", "NOTE a b"};
        add_crafted(w, "crafted_shared.sg2", seg2c::shared_blocks(s), false);
    }
    {
        seg2c::shape s;
        s.ntraces = 30;
        s.blocks = 4;
        s.block_size = 300;
        s.terminator = 2;
        s.nsamples = 3;
        s.texts = {"A 1", "b\t2", "A 3", "", "2ND x"};
        add_crafted(w, "crafted_turns.sg2", seg2c::shared_blocks(s), false);
    }
    {
        // Two-byte empty entries filling whole 64 KiB blocks: walks of 32,751
    // entries.
        seg2c::shape s;
        s.ntraces = 6;
        s.blocks = 2;
        s.terminator = 0;
        add_crafted(w, "crafted_empty_runs.sg2", seg2c::shared_blocks(s), true);
    }
    {
        seg2c::overlap_shape s;
        s.ntraces = 60;
        s.blocks = 50;
        s.space_entries = 6;
        s.tail_entries = 8;
        s.texts = {"X 1", "Y 2", "X 3", "Z"};
        add_crafted(w, "crafted_overlap.sg2", seg2c::overlapping_blocks(s), false);
    }
    {
        seg2c::overlap_shape s;
        s.ntraces = 24;
        s.blocks = 20;
        s.tail_entries = 1930;
        s.texts = {"X 1", "Y 2", "X 3"};
        add_crafted(w, "crafted_overlap_wide.sg2", seg2c::overlapping_blocks(s), true);
    }
    {
        seg2c::overlap_shape s;
        s.ntraces = 12;
        s.blocks = 10;
        s.space_entries = 4;
        s.tail_entries = 5;
        s.short_block = 3;
        const seg2c::made m = seg2c::overlapping_blocks(s);
        const std::size_t strings = m.block_offsets[3] + 32;
        add_crafted_failure(w, "crafted_overlap_short.sg2", m, false,
                            "trace 4: the string at file offset " + std::to_string(strings + 3 * seg2c::overlap_entry) +
                            " gives its length as 34 bytes, but only 32 bytes of its block are left.");
    }
    {
        // Blocks 2 bytes apart, in groups of three and of two.
        seg2c::two_apart_shape s;
        s.ntraces = 31;
        add_crafted(w, "crafted_two_apart.sg2", seg2c::two_apart_blocks(s), false);
        s.ntraces = 9;
        s.run = 2;
        s.texts = {"CHANNEL_NUMBER 4", "2 x", "CHANNEL_NUMBER 5"};
        add_crafted(w, "crafted_two_apart_pairs.sg2", seg2c::two_apart_blocks(s), false);
    }
    add_crafted(w, "crafted_runs_meet.sg2", block_inside(47), false);
    add_crafted(w, "crafted_run_inside.sg2", block_inside(38), false);
    {
        const seg2c::made m = seg2c::looping_run(5, 100);
        add_crafted_failure(w, "crafted_loop.sg2", m, false,
                            "trace 1: the string terminator size of -2 bytes leads from the string at file offset " +
                            std::to_string(m.block_offsets[0] + 32) + " back to itself; the strings cannot be read.");
    }

    // Every pointer of a full pointer sub-block (16,383) on them.
    add_crafted(w, "crafted_shared_full.sg2", seg2c::shared_blocks(seg2c::shape{}), true);
    {
        seg2c::shape s;
        s.blocks = 16;
        s.texts = {"SHOT 1", "", "SHOT 2"};
        add_crafted(w, "crafted_turns_full.sg2", seg2c::shared_blocks(s), true);
    }
    {
        // Every block's walk of 1926 entries along one chain; the tags are
        // those the descriptor blocks' bytes make, and the tail's texts.
        seg2c::overlap_shape s;
        s.texts = {"LAST 1"};
        add_crafted(w, "crafted_overlap_full.sg2", seg2c::overlapping_blocks(s), true);
    }
    // 16,383 blocks 2 bytes apart in groups, a file of about 1 MB (seisio
    // headers is compared on it too).
    add_crafted(w, "crafted_two_apart_full.sg2", seg2c::two_apart_blocks(seg2c::two_apart_of_size(1 << 20)), true);
    {
        const seg2c::made m = seg2c::looping_run();
        add_crafted_failure(w, "crafted_loop_full.sg2", m, true,
                            "trace 1: the string terminator size of -2 bytes leads from the string at file offset " +
                            std::to_string(m.block_offsets[0] + 32) + " back to itself; the strings cannot be read.");
    }
    // Results too large to make: 300 tags in 16,383 traces; a value of
    // 60,000 bytes in each.
    {
        seg2c::shape s;
        for (int k = 0; k < 300; ++k)
            s.texts.push_back("K" + std::to_string(k) + " v");
        const seg2c::made m = seg2c::shared_blocks(s);
        const long cap = 4194304L + long(m.data.size()) / 4;
        add_crafted_failure(w, "crafted_many_tags.sg2", m, true,
                            "its 16383 traces and 300 tags would make " + std::to_string(16383L * 300) +
                            " header values, more than the " + std::to_string(cap) + " made from a file of " +
                            std::to_string(m.data.size()) + " bytes.");
    }
    {
        seg2c::shape s;
        s.texts = {"NOTE " + std::string(60000, 'n')};
        const seg2c::made m = seg2c::shared_blocks(s);
        const long cap = 268435456L + long(m.data.size());
        add_crafted_failure(w, "crafted_long_values.sg2", m, true,
                            "its header values would take " + std::to_string(16383L * 60000) +
                            " bytes, more than the " + std::to_string(cap) + " made from a file of " +
                            std::to_string(m.data.size()) + " bytes.");
    }
}

// ---------------------------------------------------------------- SU

enum class kind { i32, i16, u16, f32, i16x14 };

struct su_word {
    const char *name;
    int offset;
    kind k;
};

// Seismic Unix's trace header words, as its segy.h lays them out.
const su_word su_words[] = {
    {"TRACL", 0, kind::i32},    {"TRACR", 4, kind::i32},    {"FLDR", 8, kind::i32},
    {"TRACF", 12, kind::i32},   {"EP", 16, kind::i32},      {"CDP", 20, kind::i32},
    {"CDPT", 24, kind::i32},    {"TRID", 28, kind::i16},    {"NVS", 30, kind::i16},
    {"NHS", 32, kind::i16},     {"DUSE", 34, kind::i16},    {"OFFSET", 36, kind::i32},
    {"GELEV", 40, kind::i32},   {"SELEV", 44, kind::i32},   {"SDEPTH", 48, kind::i32},
    {"GDEL", 52, kind::i32},    {"SDEL", 56, kind::i32},    {"SWDEP", 60, kind::i32},
    {"GWDEP", 64, kind::i32},   {"SCALEL", 68, kind::i16},  {"SCALCO", 70, kind::i16},
    {"SX", 72, kind::i32},      {"SY", 76, kind::i32},      {"GX", 80, kind::i32},
    {"GY", 84, kind::i32},      {"COUNIT", 88, kind::i16},  {"WEVEL", 90, kind::i16},
    {"SWEVEL", 92, kind::i16},  {"SUT", 94, kind::i16},     {"GUT", 96, kind::i16},
    {"SSTAT", 98, kind::i16},   {"GSTAT", 100, kind::i16},  {"TSTAT", 102, kind::i16},
    {"LAGA", 104, kind::i16},   {"LAGB", 106, kind::i16},   {"DELRT", 108, kind::i16},
    {"MUTS", 110, kind::i16},   {"MUTE", 112, kind::i16},   {"NS", 114, kind::u16},
    {"DT", 116, kind::u16},     {"GAIN", 118, kind::i16},   {"IGC", 120, kind::i16},
    {"IGI", 122, kind::i16},    {"CORR", 124, kind::i16},   {"SFS", 126, kind::i16},
    {"SFE", 128, kind::i16},    {"SLEN", 130, kind::i16},   {"STYP", 132, kind::i16},
    {"STAS", 134, kind::i16},   {"STAE", 136, kind::i16},   {"TATYP", 138, kind::i16},
    {"AFILF", 140, kind::i16},  {"AFILS", 142, kind::i16},  {"NOFILF", 144, kind::i16},
    {"NOFILS", 146, kind::i16}, {"LCF", 148, kind::i16},    {"HCF", 150, kind::i16},
    {"LCS", 152, kind::i16},    {"HCS", 154, kind::i16},    {"YEAR", 156, kind::i16},
    {"DAY", 158, kind::i16},    {"HOUR", 160, kind::i16},   {"MINUTE", 162, kind::i16},
    {"SEC", 164, kind::i16},    {"TIMBAS", 166, kind::i16}, {"TRWF", 168, kind::i16},
    {"GRNORS", 170, kind::i16}, {"GRNOFR", 172, kind::i16}, {"GRNLOF", 174, kind::i16},
    {"GAPS", 176, kind::i16},   {"OTRAV", 178, kind::i16},  {"D1", 180, kind::f32},
    {"F1", 184, kind::f32},     {"D2", 188, kind::f32},     {"F2", 192, kind::f32},
    {"UNGPOW", 196, kind::f32}, {"UNSCALE", 200, kind::f32}, {"NTR", 204, kind::i32},
    {"MARK", 208, kind::i16},   {"SHORTPAD", 210, kind::i16}, {"UNASS", 212, kind::i16x14},
};

constexpr std::uint16_t su_ns = 5;
constexpr std::uint16_t su_dt = 40000;  // above 32767: an unsigned word

void put(bytes &b, std::size_t at, std::uint32_t v, int width, bool big)
{
    for (int k = 0; k < width; ++k) {
        const int shift = 8 * (big ? width - 1 - k : k);
        b[at + std::size_t(k)] = std::uint8_t(v >> shift);
    }
}

// Floats that are no plain number: -0, the infinities, NaNs (one with its
// sign and a payload), the smallest subnormal.
const std::uint32_t su_special_floats[] = {0x80000000u, 0x7F800000u, 0xFF800000u,
                                           0x7FC00000u, 0xFFC00001u, 0x00000001u};

// Word w of trace i, as the 32-bit pattern stored (element e of unass): a
// different value for every word, element and trace, of both signs.  With
// `special` the float words hold su_special_floats instead, in another
// order in each trace.
std::uint32_t su_value(std::size_t w, int i, int e = 0, bool special = false)
{
    const su_word &d = su_words[w];
    const std::uint32_t k = std::uint32_t(i) * 100 + std::uint32_t(w) + std::uint32_t(e);
    if (special && d.k == kind::f32)
        return su_special_floats[(std::size_t(d.offset - 180) / 4 + std::size_t(i)) % 6];
    switch (d.k) {
    case kind::i32: {
        const std::int32_t v = std::int32_t(0x01020304 + 104729 * k);
        return std::uint32_t(k % 2 ? -v : v);
    }
    case kind::u16:
        return d.offset == 114 ? su_ns : su_dt;
    case kind::f32: {
        const float f = (k % 2 ? -1.0f : 1.0f) * (float(k) + 0.375f);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    default:  // 251 is odd: k * 251 differs modulo 2^16 for every k here
        return std::uint16_t(0x0102 + 251 * k);
    }
}

std::string su_dump_value(std::size_t w, int i, bool special)
{
    const su_word &d = su_words[w];
    const std::uint32_t u = su_value(w, i, 0, special);
    char buf[16];
    switch (d.k) {
    case kind::i32: return " 3 " + std::to_string(std::int32_t(u));
    case kind::u16: return " 12 " + std::to_string(u);
    case kind::f32: std::snprintf(buf, sizeof buf, "%08X", u); return std::string(" 4 ") + buf;
    case kind::i16: return " 2 " + std::to_string(std::int16_t(std::uint16_t(u)));
    case kind::i16x14: {
        std::string s = " 2";
        for (int e = 0; e < 14; ++e)
            s += " " + std::to_string(std::int16_t(std::uint16_t(su_value(w, i, e))));
        return s;
    }
    }
    return "";
}

// `ntraces` traces with every header word set, in either byte order.
bytes su_file(int ntraces, bool big, bool special = false)
{
    bytes b;
    for (int i = 0; i < ntraces; ++i) {
        const std::size_t at = b.size();
        b.resize(at + 240 + 4 * su_ns, 0);
        for (std::size_t w = 0; w < sizeof su_words / sizeof su_words[0]; ++w) {
            const su_word &d = su_words[w];
            switch (d.k) {
            case kind::i32:
            case kind::f32: put(b, at + std::size_t(d.offset), su_value(w, i, 0, special), 4, big); break;
            case kind::i16x14:
                for (int e = 0; e < 14; ++e)
                    put(b, at + std::size_t(d.offset + 2 * e), su_value(w, i, e), 2, big);
                break;
            default: put(b, at + std::size_t(d.offset), su_value(w, i), 2, big); break;
            }
        }
        for (int j = 0; j < su_ns; ++j) {
            const float x = float(i * 100 + j);
            std::uint32_t u;
            std::memcpy(&u, &x, 4);
            put(b, at + 240 + 4 * std::size_t(j), u, 4, big);
        }
    }
    return b;
}

std::string su_dump(int ntraces, bool special = false)
{
    std::string d = "traces " + std::to_string(ntraces) + "\n";
    for (int i = 0; i < ntraces; ++i)
        for (std::size_t w = 0; w < sizeof su_words / sizeof su_words[0]; ++w)
            d += std::to_string(i + 1) + " " + su_words[w].name + su_dump_value(w, i, special) + "\n";
    return d;
}

void su_cases(writer &w)
{
    for (bool big : {false, true}) {
        const std::string order = big ? "be" : "le";
        // Three whole traces.
        w.file("words_" + order + ".su", su_file(3, big));
        w.text("words_" + order + ".su.want", su_dump(3));
        // Cut inside the last trace's samples: the scan counts the trace.
        bytes b = su_file(3, big);
        b.resize(b.size() - 6);
        w.file("cut_samples_" + order + ".su", b);
        w.text("cut_samples_" + order + ".su.want", su_dump(3));
        // A partial header at the end is not a trace.
        b = su_file(3, big);
        b.resize(2 * (240 + 4 * su_ns) + 100);
        w.file("cut_header_" + order + ".su", b);
        w.text("cut_header_" + order + ".su.want", su_dump(2));
        // Floats that are no plain number, kept bit for bit.
        w.file("floats_" + order + ".su", su_file(2, big, true));
        w.text("floats_" + order + ".su.want", su_dump(2, true));
        std::string &list = big ? w.cases_be : w.cases;
        for (const char *name : {"words_", "cut_samples_", "cut_header_", "floats_"})
            list += "su 0 " + std::string(name) + order + ".su\n";
    }
    // No whole header: no result.  SU files carry no signature, so a short
    // text file (the SEG-2 cases' not_seismic.txt) is such a file too.
    w.file("no_header.su", bytes(100, 0));
    w.text("no_header.su.want", "traces 0\n");
    w.cases += "su 0 no_header.su\n";
    w.text("not_seismic.txt.want", "traces 0\n");
    w.cases += "su 0 not_seismic.txt\n";
    // The library refuses these and says why; the routine adds nothing.
    w.cases += "su 1 missing.su\n";
    w.stderr_text += "Unable to open file " + w.path("missing.su") + ".\n";
    {
        bytes b = su_file(3, false);
        b[2 * (240 + 4 * su_ns) + 114] = su_ns + 1;
        w.file("ns_changes.su", b);
        w.cases += "su 1 ns_changes.su\n";
        w.stderr_text += "Function read_segy_header_su.\nNumber of samples changed on trace 3.\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_header_cases <output folder>\n");
        return 2;
    }
    writer w;
    w.dir = argv[1];
    seg2_cases(w);
    crafted_cases(w);
    su_cases(w);
    w.text("header_cases.txt", w.cases);
    w.text("header_cases_be.txt", w.cases_be);
    w.text("header_expected_stderr.txt", w.stderr_text);
    w.text("header_cases_large.txt", w.cases_large);
    w.text("header_large_expected_stderr.txt", w.stderr_large);
    return w.ok ? 0 : 1;
}
