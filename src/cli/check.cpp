#include "check.h"

#include "folder_list.h"
#include "inspect.h"
#include "numbers.h"
#include "out_stream.h"
#include "paths.h"
#include "printers.h"
#include "progress_line.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace cli {

namespace {

// The order matters: run_check uses the numeric value as an index into its four counts and reads
// them back by position. A new verdict needs a new slot there, and a name in verdict_name.
enum class verdict { ok, warnings, failed, skipped };

// judge fills either the JSON object or the text line, depending on the mode. The verdict starts
// as failed, so an outcome that is reset after an exception counts as a failure without more work.
struct outcome {
    verdict v = verdict::failed;
    nlohmann::ordered_json json;  // the file's object of the JSON document
    std::string line;     // the file's line of the text output
};

// The lines of a file's calls on one line: each without the spaces around
// it, one space between them.  The SEG-2 trace read repeats the header
// query's warnings; they are said once.
std::string joined(const file_report &r)
{
    std::string s;
    const call_result first{true, 0, r.warnings_first}, last{true, 0, r.warnings};
    for (const call_result *c : {&first, &r.query, &r.read, &last})
        for (const std::string &line : c->lines) {
            if (c == &r.read && std::find(r.query.lines.begin(), r.query.lines.end(), line) != r.query.lines.end())
                continue;
            const std::size_t a = line.find_first_not_of(' ');
            if (a == std::string::npos)
                continue;
            const std::size_t b = line.find_last_not_of(' ');
            if (!s.empty())
                s += ' ';
            s.append(line, a, b - a + 1);
        }
    return s;
}

const char *verdict_name(verdict v)
{
    switch (v) {
    case verdict::ok: return "ok";
    case verdict::warnings: return "warnings";
    case verdict::failed: return "failed";
    case verdict::skipped: return "skipped";
    }
    return "";
}

outcome judge(const listed_file &e, const check_options &check)
{
    const bool json = check.json;
    outcome o;
    nlohmann::ordered_json &j = o.json;
    auto not_read = [&](verdict v, const std::string &why) {
        o.v = v;
        if (json)
            j = {{"file", native_to_utf8(e.path)}, {"status", verdict_name(v)}, {"format", nullptr},
                 {"error", native_to_utf8(why)}};
        else
            o.line = e.path + (v == verdict::skipped ? ": skipped (" + why + ")" : ": failed: " + why);
    };
    if (!e.error.empty()) {
        not_read(verdict::failed, e.error);
        return o;
    }
    if (!e.skip_reason.empty()) {
        not_read(verdict::skipped, e.skip_reason);
        return o;
    }
    file_report r;
    inspect_options options;
    options.keep_headers = false;
    if (!e.in_folder)
        options.format = check.format;
    inspect(e.path, options, r);
    if (!r.seismic()) {
        not_read(e.in_folder && skipped_in_folder(r) ? verdict::skipped : verdict::failed, r.error);
        return o;
    }
    const bool any_lines = !r.query.lines.empty() || !r.read.lines.empty() || !r.warnings_first.empty() ||
                           !r.warnings.empty();
    o.v = !r.read_ok() ? verdict::failed : any_lines ? verdict::warnings : verdict::ok;
    if (json) {
        j["file"] = native_to_utf8(e.path);
        j["status"] = verdict_name(o.v);
        j["format"] = format_name(r);
        j["byte_order"] = byte_order_name(r);
        j["traces"] = r.is_seg2() ? (r.have_file_block ? r.file_block.ntraces : 0) : r.ntraces;
        j["problems"] = json_problems(r);
        return o;
    }
    switch (o.v) {
    case verdict::ok: o.line = e.path + ": ok"; break;
    case verdict::warnings: o.line = e.path + ": ok, with warnings: " + joined(r); break;
    default: o.line = e.path + ": failed: " + joined(r); break;
    }
    return o;
}

} // namespace

int run_check(const std::vector<std::string> &paths, const check_options &options)
{
    const std::vector<listed_file> entries = list_files(paths);
    const std::size_t n = entries.size();
    std::vector<outcome> results(n);
    std::vector<char> ready(n, 0);
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;  // results stored, under the mutex

    unsigned jobs = options.jobs ? options.jobs : std::thread::hardware_concurrency();
    if (jobs == 0)
        jobs = 1;
    if (jobs > n)
        jobs = static_cast<unsigned>(n ? n : 1);

    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= n)
                return;
            outcome o;
            try {
                o = judge(entries[i], options);
            } catch (const std::exception &ex) {
                o = outcome();
                o.json = {{"file", native_to_utf8(entries[i].path)}, {"status", "failed"}, {"format", nullptr},
                          {"error", std::string("internal error: ") + ex.what()}};
                o.line = entries[i].path + ": failed: internal error: " + ex.what();
            }
            // The printing thread looks for results every progress_every;
            // it is woken only for the last one, since a wake-up for each
            // file would cost more than reading a small one.
            bool last;
            {
                std::lock_guard<std::mutex> lock(mutex);
                results[i] = std::move(o);
                ready[i] = 1;
                last = ++done == n;
            }
            if (last)
                cv.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < jobs; ++k)
        threads.emplace_back(work);

    // Results are printed in the input order as they arrive; the JSON
    // document only once it is whole.
    const auto start = std::chrono::steady_clock::now();
    const bool terminal = stderr_is_terminal();
    progress_line bar;
    std::size_t counts[4] = {0, 0, 0, 0};
    std::size_t printed = 0;
    bool write_failed = false;
    while (printed < n) {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait_for(lock, progress_every, [&] { return done == n; });
            for (; printed < n && ready[printed]; ++printed) {
                ++counts[static_cast<int>(results[printed].v)];
                if (!options.json && (options.verbose || results[printed].v != verdict::skipped)) {
                    text += results[printed].line;
                    text += '\n';
                    results[printed].line.clear();
                }
            }
        }
        if (!text.empty()) {
            bar.clear();
            write_failed |= !write_out(stdout, text);
        }
        if (terminal && printed < n && std::chrono::steady_clock::now() - start > progress_after)
            bar.draw("checked " + std::to_string(printed) + " of " + counted(std::int64_t(n), "file"));
    }
    for (std::thread &t : threads)
        t.join();
    bar.clear();

    const std::size_t ok = counts[0], warnings = counts[1], failed = counts[2], skipped = counts[3];
    if (options.json) {
        nlohmann::ordered_json doc;
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (outcome &o : results)
            files.push_back(std::move(o.json));
        doc["files"] = std::move(files);
        doc["counts"] = {{"files", n}, {"ok", ok}, {"warnings", warnings}, {"failed", failed}, {"skipped", skipped}};
        write_failed |= !write_out(stdout, doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    } else {
        const std::string last = "checked " + std::to_string(n) + (n == 1 ? " file: " : " files: ") +
                                 std::to_string(ok) + " ok, " + std::to_string(warnings) + " with warnings, " +
                                 std::to_string(failed) + " failed, " + std::to_string(skipped) + " skipped\n";
        write_failed |= !write_out(stdout, last);
    }
    if (write_failed) {
        std::fputs("seisio check: cannot write the results to standard output\n", stderr);
        return 1;
    }
    return failed ? 1 : 0;
}

} // namespace cli
