// Calls on different threads share nothing: eight threads, each reading its
// own file through the entry points (header query or scan, then the trace
// read) several times at once, get exactly what reading the files one after
// another gives: the same results, counts, intervals and arrays bit for bit,
// and the same lines on standard error, whole, in whatever order.
#include "seg2_writer.h"
#include "su_writer.h"
#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

// Present when a sanitizer runtime is linked in: its reports must not go
// into the captured standard error, where they would be lost.
extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void *fd);

namespace {

struct job {
    std::string path;
    bool seg2;
};

struct outcome {
    int query_rc = -1, read_rc = -1;
    std::int32_t ntraces = -7, nsamples = -7;
    std::uint32_t dt_bits = 0;
    std::vector<float> data;

    bool operator==(const outcome &o) const
    {
        return query_rc == o.query_rc && read_rc == o.read_rc && ntraces == o.ntraces && nsamples == o.nsamples &&
               dt_bits == o.dt_bits && data.size() == o.data.size() &&
               std::equal(data.begin(), data.end(), o.data.begin(),
                          [](float a, float b) { return ts::bits(a) == ts::bits(b); });
    }
};

// The host's calling order, without capturing standard error (which is
// one stream for the whole process).
outcome run(const job &j)
{
    outcome r;
    ts::idl_string s(j.path);
    float dt = -7.0f;
    void *query[4] = {&s.desc, &r.ntraces, &r.nsamples, &dt};
    r.query_rc = (j.seg2 ? idl_read_seg2_header : idl_read_su_header)(4, query);
    r.dt_bits = ts::bits(dt);
    const bool sized = r.query_rc == 0 && r.ntraces > 0 && r.nsamples > 0;
    r.data.assign(sized ? std::size_t(r.ntraces) * std::size_t(r.nsamples) : 0, ts::fill);
    std::int32_t a1 = r.ntraces, a2 = r.nsamples;
    void *read[4] = {&s.desc, &a1, &a2, r.data.data()};
    r.read_rc = (j.seg2 ? idl_read_seg2_traces : idl_read_su_traces)(4, read);
    return r;
}

// Sends standard error, fd 2, to a file until finish() returns what came.
class stderr_to_file {
public:
    explicit stderr_to_file(std::string path) : path_(std::move(path))
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
        if (__sanitizer_set_report_fd)
            __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<std::intptr_t>(saved_)));
    }
    std::vector<std::string> finish()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        if (__sanitizer_set_report_fd)
            __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<std::intptr_t>(2)));
        ::close(saved_);
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string all = ss.str();
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(all.substr(at, nl - at));
        if (at < all.size())
            lines.push_back("(unterminated) " + all.substr(at));
        std::sort(lines.begin(), lines.end());
        return lines;
    }

private:
    std::string path_;
    int saved_ = -1;
};

std::vector<double> values(int code, int trace, int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const int x = (trace * 37 + j * 11) % 4000 - 2000;  // fits every format exactly
        v[std::size_t(j)] = code == 4 || code == 5 ? x * 0.125 : x;
    }
    return v;
}

std::vector<job> write_files()
{
    constexpr int ntraces = 48, ns = 2000;
    std::vector<job> jobs;
    for (int code = 1; code <= 5; ++code) {
        seg2w::file f;
        f.strings = {"NOTE code " + std::to_string(code)};
        for (int i = 0; i < ntraces; ++i) {
            std::vector<std::string> extra;
            if (code == 2 || code == 5)
                extra = {"DESCALING_FACTOR 0.25", "STACK " + std::to_string(1 + i % 3)};
            f.traces.push_back(seg2w::make_trace(code, values(code, i, ns), "0.0005", extra));
        }
        jobs.push_back({ts::write_file("code" + std::to_string(code) + ".sg2", seg2w::build(f).data), true});
    }
    // Warnings on the way: an interval that changes, a shorter last trace.
    seg2w::file w;
    for (int i = 0; i < ntraces; ++i)
        w.traces.push_back(seg2w::make_trace(4, values(4, i, i + 1 < ntraces ? ns : ns / 2), i == 5 ? "0.001" : "0.0005"));
    jobs.push_back({ts::write_file("warnings.sg2", seg2w::build(w).data), true});
    jobs.push_back({ts::write_file("gather.su", suw::make_file(ntraces, ns, 500)), false});
    // A failure on the way: the last trace is cut short.
    auto cut = suw::make_file(ntraces, ns, 500);
    cut.resize(cut.size() - 10);
    jobs.push_back({ts::write_file("cut.su", cut), false});
    return jobs;
}

TEST(Concurrency, EightThreadsReadAsOneByOne)
{
    constexpr int rounds = 12;
    const std::vector<job> jobs = write_files();
    ASSERT_EQ(jobs.size(), 8u);

    std::vector<outcome> alone(jobs.size());
    stderr_to_file seq_err(ts::scratch("sequential.err"));
    for (std::size_t k = 0; k < jobs.size(); ++k)
        alone[k] = run(jobs[k]);
    const std::vector<std::string> seq_lines = seq_err.finish();
    // The files are what they claim: the failing and warning ones say so.
    EXPECT_EQ(alone[5].read_rc, 0);
    EXPECT_EQ(alone[7].read_rc, 1);
    EXPECT_FALSE(seq_lines.empty());

    // What each thread's rounds gave that differed from reading alone.
    std::vector<std::vector<int>> differing(jobs.size());
    std::atomic<int> ready{0};
    stderr_to_file par_err(ts::scratch("parallel.err"));
    {
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < jobs.size(); ++k)
            threads.emplace_back([&, k] {
                // Start together, so that the calls overlap.
                ready.fetch_add(1);
                while (ready.load() < int(jobs.size()))
                    std::this_thread::yield();
                for (int r = 0; r < rounds; ++r)
                    if (!(run(jobs[k]) == alone[k]))
                        differing[k].push_back(r);
            });
        for (auto &t : threads)
            t.join();
    }
    const std::vector<std::string> par_lines = par_err.finish();

    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(alone[k].query_rc, 0) << jobs[k].path;
        EXPECT_TRUE(differing[k].empty()) << jobs[k].path << ": " << differing[k].size() << " rounds differ";
    }
    std::vector<std::string> want;
    for (int r = 0; r < rounds; ++r)
        want.insert(want.end(), seq_lines.begin(), seq_lines.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(par_lines, want);
}

} // namespace
