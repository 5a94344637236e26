// The seisio program run as its users run it, for the tests of its
// commands: a process of its own, no shell between, standard input empty,
// its exit status and both outputs caught.
#ifndef IDL_SEISIO_TESTS_CLI_RUN_H
#define IDL_SEISIO_TESTS_CLI_RUN_H

#include "test_support.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// ---------------------------------------------------------------- running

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

} // namespace cli_run

#endif
