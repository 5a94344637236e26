// Turns what `seisio headers --json FILE` printed into plain lines that
// gdl_headers_match_seisio.pro reads without a JSON parser, so that GDL can
// build from them what SEISIO_READ_SEG2_HEADERS or SEISIO_READ_SU_HEADERS
// must return for the same file.
//
// Usage: seisio_header_facts <seisio's exit status> <its standard output>
// writes to standard output, one fact a line, tokens separated by one blank:
//   seisio <exit status>
//   format <SEG-2 | SU>                     absent when seisio printed no document
//   traces <n>                              the document's "traces"
//   file_string <keyword> <value>           SEG-2: each file descriptor string, in order
//   trace <number> <samples> <format_code>  SEG-2: each entry of "trace_headers", then
//   string <keyword> <value>                  each of its strings, in order
//   trace <number>                          SU: each entry of "trace_headers", then
//   word <name> <value> [<value> ...]         each header word, in the document's order
//                                             (unass: its 14 values)
// A SEG-2 text is split as the routines split it: the keyword is the text up
// to its first space or tab, the value what follows it and the spaces and
// tabs after it.  Keywords and values are written as make_header_cases
// writes strings: every byte outside '!'..'~', and '"' and '\', as \xHH, the
// empty string as "".  The JSON texts carry each byte as the character of
// that code (Latin-1); they are turned back into those bytes here.  The SU
// float words (d1 f1 d2 f2 ungpow unscale) are written as the hex digits of
// their bits, or null where seisio's JSON has null (a NaN or an infinity).
// Exit status 1, with a message, when the document is not the form seisio's
// headers command writes.
#include "header_lines.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Floats parsed as float (the lexer's strtof), not through a double: the
// shortest decimal that seisio writes reads back to the float's own bits.
// Keys in the document's order.
using json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

[[noreturn]] void bad(const std::string &what) { throw std::runtime_error(what); }

// The bytes of a JSON text whose characters are all U+0000 to U+00FF.
std::string latin1(const std::string &utf8)
{
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(utf8[k]);
        if (c < 0x80) {
            out += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && k + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[k + 1]) & 0xC0) == 0x80) {
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[k + 1]) & 0x3F));
            ++k;
        } else {
            bad("a text holds a character above U+00FF, which is no byte of the file");
        }
    }
    if (out.find('\0') != std::string::npos)
        bad("a text holds a NUL, where the text should have ended");
    return out;
}

// `<keyword> <value>` of one SEG-2 text.
std::string split(const json &text)
{
    if (!text.is_string())
        bad("a SEG-2 string is not a JSON string");
    const std::string s = latin1(text.get<std::string>());
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t end = 0;
    while (end < s.size() && !blank(s[end]))
        ++end;
    std::size_t start = end;
    while (start < s.size() && blank(s[start]))
        ++start;
    return escape(s.substr(0, end)) + " " + escape(s.substr(start));
}

const json &member(const json &object, const char *name)
{
    if (!object.is_object() || !object.contains(name))
        bad(std::string("no \"") + name + "\" where one belongs");
    return object[name];
}

std::string integer(const json &v, const char *what)
{
    if (!v.is_number_integer())
        bad(std::string(what) + " is not an integer");
    return std::to_string(v.get<std::int64_t>());
}

const json &array(const json &v, const char *what)
{
    if (!v.is_array())
        bad(std::string(what) + " is not an array");
    return v;
}

// An SU word's value: an integer as it stands; a float word's (a number
// written without a fraction, such as 0, is one too) as its bits.
std::string su_value(const json &v, const std::string &name)
{
    static const char *const float_words[] = {"d1", "f1", "d2", "f2", "ungpow", "unscale"};
    bool is_float = false;
    for (const char *w : float_words)
        is_float = is_float || name == w;
    if (!is_float)
        return integer(v, ("the SU word " + name).c_str());
    if (v.is_null())
        return "null";
    if (!v.is_number())
        bad("the SU word " + name + " is not a number");
    const float f = v.get<float>();
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(bits));
    return buf;
}

std::string facts(const json &doc)
{
    std::string out;
    const std::string format = member(doc, "format").get<std::string>();
    if (format != "SEG-2" && format != "SU")
        bad("the format is neither SEG-2 nor SU");
    out += "format " + format + "\n";
    out += "traces " + integer(member(doc, "traces"), "\"traces\"") + "\n";
    if (format == "SEG-2") {
        for (const json &s : array(member(doc, "file_strings"), "\"file_strings\""))
            out += "file_string " + split(s) + "\n";
        for (const json &t : array(member(doc, "trace_headers"), "\"trace_headers\"")) {
            out += "trace " + integer(member(t, "trace"), "\"trace\"") + " " +
                   integer(member(t, "samples"), "\"samples\"") + " " +
                   integer(member(t, "format_code"), "\"format_code\"") + "\n";
            for (const json &s : array(member(t, "strings"), "\"strings\""))
                out += "string " + split(s) + "\n";
        }
    } else {
        for (const json &t : array(member(doc, "trace_headers"), "\"trace_headers\"")) {
            out += "trace " + integer(member(t, "trace"), "\"trace\"") + "\n";
            for (const auto &w : t.items()) {
                if (w.key() == "trace")
                    continue;
                out += "word " + w.key();
                if (w.value().is_array()) {
                    for (const json &e : w.value())
                        out += " " + su_value(e, w.key());
                } else {
                    out += " " + su_value(w.value(), w.key());
                }
                out += "\n";
            }
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: seisio_header_facts <seisio's exit status> <its standard output>\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "seisio_header_facts: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string out = std::string("seisio ") + argv[1] + "\n";
    try {
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
            out += facts(json::parse(text));
        else if (std::strcmp(argv[1], "0") == 0)
            bad("seisio succeeded and printed no document");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "seisio_header_facts: %s: %s\n", argv[2], e.what());
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
