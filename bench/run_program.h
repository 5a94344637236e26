// The seisio program run by the benchmarks as a process of its own: no
// shell between, standard input empty, its outputs into files.
#ifndef IDL_SEISIO_BENCH_RUN_PROGRAM_H
#define IDL_SEISIO_BENCH_RUN_PROGRAM_H

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

// Runs `program` with `args`, standard output into the file `out` and
// standard error into `err` (the benchmark's own when null); its exit
// status, -1 when it could not be run.  With `max_rss_kib`, the program's
// peak resident memory in KiB goes there.
inline int run_program(const char *program, const std::vector<std::string> &args, const char *out,
                       const char *err = nullptr, long *max_rss_kib = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err)
        posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int st = 0;
    struct rusage usage {};
    while (wait4(pid, &st, 0, &usage) < 0 && errno == EINTR) {
    }
    if (max_rss_kib)
        *max_rss_kib = usage.ru_maxrss;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace bench

#endif
