// The seisio program run as its users run it, for the tests of the
// program: a process of its own with its exit status and both outputs, and
// the library's own calls on the same file to compare with.
#ifndef IDL_SEISIO_TESTS_CLI_RUN_H
#define IDL_SEISIO_TESTS_CLI_RUN_H

#include "test_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace cli_run {

using json = nlohmann::ordered_json;

struct run_result {
    int status = -1;  // the exit status; 128 + n after signal n
    std::string out, err;
};

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `program` with `args`, no shell between, standard input empty and
// the two outputs caught in files.
inline run_result run_program(const std::string &program, const std::vector<std::string> &args)
{
    const std::string out_path = ts::scratch("stdout.txt"), err_path = ts::scratch("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    run_result r;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        return r;
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return r;
}

inline run_result seisio(const std::vector<std::string> &args) { return run_program(SEISIO_PROGRAM, args); }

inline json parse(const std::string &text)
{
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "not one JSON document (" << e.what() << "):\n" << text.substr(0, 2000);
    }
    return j;
}

// The samples of every trace of a SEG-2 file in all, each as its trace
// descriptor block states it (read as seisio_seg2_trace_counts.pro reads
// them: the pointers after the file descriptor block, then bytes 8-11 of
// each block); 0 where the file does not hold them.
inline std::size_t seg2_sample_sum(const std::string &path)
{
    const std::string b = slurp(path);
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        if (at + 4 > b.size()) return 0;
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | std::uint8_t(b[at + std::size_t(k)]);
        return v;
    };
    if (b.size() < 32) return 0;
    const std::size_t n = std::uint8_t(b[6]) | std::size_t(std::uint8_t(b[7])) << 8;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += u32(std::size_t(u32(32 + 4 * i)) + 8);
    return sum;
}

// A file's header query and trace read as the IDL functions make them
// (seisio_read_seg2: an array of every trace's samples laid one after
// another, so that traces may differ in length), with the lines the
// library writes to standard error.
struct library_calls {
    int query_rc = -1, read_rc = -1;  // -1: not called
    std::string query_err, read_err;
};

inline library_calls call_library(const std::string &path, bool seg2)
{
    library_calls c;
    const auto h = ts::header(seg2 ? idl_read_seg2_header : idl_read_su_header, path);
    c.query_rc = h.rc;
    c.query_err = h.err;
    if (h.rc != 0) return c;
    std::size_t n = h.ntraces > 0 && h.nsamples > 0 ? std::size_t(h.ntraces) * std::size_t(h.nsamples) : 0;
    std::int32_t a1 = h.ntraces, a2 = h.nsamples;
    if (seg2 && h.ntraces > 0) {
        n = seg2_sample_sum(path);
        a1 = 1;
        a2 = std::int32_t(n);
    }
    const auto t = ts::traces(seg2 ? idl_read_seg2_traces : idl_read_su_traces, path, a1, a2, n);
    c.read_rc = t.rc;
    c.read_err = t.err;
    return c;
}

inline std::string joined_lines(const json &lines)
{
    std::string s;
    for (const auto &l : lines) s += l.get<std::string>() + "\n";
    return s;
}

// The lines of an info object's problems that are the library's: those
// that are not the program's own (its warnings).
inline std::string library_lines(const json &f)
{
    std::string s;
    for (const auto &l : f["problems"]) {
        bool own = false;
        for (const auto &w : f["warnings"]) own = own || w == l;
        if (!own) s += l.get<std::string>() + "\n";
    }
    return s;
}

// Each byte of `s` as the character of that code (Latin-1), in UTF-8.
inline std::string utf8(const std::string &s)
{
    std::string u;
    for (unsigned char c : s) {
        if (c < 0x80) {
            u += char(c);
        } else {
            u += char(0xC0 | (c >> 6));
            u += char(0x80 | (c & 0x3F));
        }
    }
    return u;
}

// A scratch folder of the tests', made empty.
inline std::string folder(const std::string &name)
{
    const std::string dir = ts::scratch(name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes `bytes` as the file `name` in `dir`; its path.
inline std::string put(const std::string &dir, const std::string &name, const std::vector<std::uint8_t> &bytes)
{
    const std::string path = dir + "/" + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ADD_FAILURE() << "cannot write " << path;
        return path;
    }
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// The names of the files in `dir`, sorted.
inline std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether `text` is `pattern`, each * in it standing for any run of text.
inline bool matches(const std::string &text, const std::string &pattern)
{
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos)
        return text == pattern;
    if (text.compare(0, star, pattern, 0, star) != 0)
        return false;
    for (std::size_t at = star; at <= text.size(); ++at)
        if (matches(text.substr(at), pattern.substr(star + 1)))
            return true;
    return false;
}

} // namespace cli_run

#endif
