#include "survey_report.h"

#include "folder_list.h"
#include "paths.h"
#include "numbers.h"
#include "out_stream.h"
#include "picture.h"
#include "progress_line.h"
#include "common/whole_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace cli {

namespace {

namespace fs = std::filesystem;

// Sizes of the pictures: the full one smaller than seisio plot's default,
// as a report draws thousands and encoding them is most of its work.  A
// change of how they are drawn changes picture_version, so that a report
// made before is redrawn whole.
constexpr int thumb_width = 240, thumb_height = 150;
constexpr int picture_width = 640, picture_height = 480;
constexpr const char *picture_version = "1";

void say(const std::string &line) { std::fprintf(stderr, "seisio report: %s\n", line.c_str()); }

// Writes `bytes` as the file `name` of `dir`, whole (whole_file.h).
bool write_whole(const fs::path &dir, const std::string &name, const void *bytes, std::size_t size,
                 std::string *error)
{
    std::string path;
    from_fs_path(dir / name, &path);
    return write_whole_file(path, bytes, size, error);
}

// The folder of the report: made when missing (its parent must exist),
// and tried with a file of ours before any work.
bool ready_outdir(const std::string &outdir, fs::path *dir)
{
    *dir = to_fs_path(outdir);
    std::error_code ec;
    if (fs::exists(*dir, ec) && !fs::is_directory(*dir, ec)) {
        say(outdir + ": not a folder; nothing written");
        return false;
    }
    if (!fs::exists(*dir, ec) && !fs::create_directory(*dir, ec)) {
        say("cannot make the folder " + outdir + ": " + (ec ? ec.message() : std::string("unknown error")) +
            "; nothing written");
        return false;
    }
    // The temporary file of report.json, made and removed (nothing of the
    // folder is replaced).
    std::string json_path, error;
    from_fs_path(*dir / "report.json", &json_path);
    whole_file probe(json_path);
    if (!probe.open(&error)) {
        say(error + "; nothing written");
        return false;
    }
    return true;
}

std::uint64_t fnv1a(const std::string &text)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The pictures' names: the file's name (letters, digits, '-', '_', '.'
// kept) and a hash of its whole path, size, time of change and the way
// pictures are drawn.  A file that changes gets new names.
std::string picture_stem(const survey_record &r)
{
    std::error_code ec;
    const fs::path p = to_fs_path(r.path);
    fs::path whole = fs::absolute(p, ec);
    if (ec)
        whole = p;
    std::string file_name, whole_name;
    from_fs_path(p.filename(), &file_name);
    from_fs_path(whole, &whole_name);
    std::string name;
    for (char c : file_name)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    if (name.size() > 60)
        name.resize(60);
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(fnv1a(whole_name + '\n' + std::to_string(r.size) + '\n' +
                                                        std::to_string(r.modified) + '\n' + picture_version)));
    return name + "-" + hash;
}

// Draws the record's two pictures unless they are there from a report
// made before of the file as it is; a line when they cannot be made.
void draw_pictures(survey_record &r, named_format format, const fs::path &dir, std::vector<std::string> &problems)
{
    const std::string stem = picture_stem(r);
    const std::string thumb = stem + "-thumb.png", full = stem + ".png";
    std::error_code ec;
    if (fs::exists(dir / thumb, ec) && fs::exists(dir / full, ec)) {
        r.thumbnail = thumb;
        r.picture = full;
        return;
    }
    gather g;
    std::vector<std::string> lines;
    if (!load_gather(r.path, format, g, lines)) {
        problems.push_back(r.path + ": no picture: the file does not read as it did");
        return;
    }
    picture_options o;
    o.width = thumb_width;
    o.height = thumb_height;
    const std::vector<unsigned char> small = draw_gather_png(g, o);
    o.width = picture_width;
    o.height = picture_height;
    const std::vector<unsigned char> large = draw_gather_png(g, o);
    std::string error;
    if (small.empty() || large.empty()) {
        problems.push_back(r.path + ": no picture could be drawn");
        return;
    }
    if (!write_whole(dir, full, large.data(), large.size(), &error) ||
        !write_whole(dir, thumb, small.data(), small.size(), &error)) {
        problems.push_back(error);
        return;
    }
    r.thumbnail = thumb;
    r.picture = full;
}

// The pictures a report made before in this folder names (only those are
// ever removed: nothing else of the folder is touched).
std::set<std::string> pictures_named(const fs::path &dir)
{
    std::set<std::string> names;
    std::ifstream in(dir / "report.json", std::ios::binary);
    if (!in)
        return names;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        for (const auto &rec : j.at("records"))
            for (const char *key : {"thumbnail", "picture"})
                if (rec.contains(key) && rec[key].is_string()) {
                    const std::string name = rec[key].get<std::string>();
                    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                        name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                        names.insert(name);
                }
    } catch (const std::exception &) {
        names.clear();
    }
    return names;
}

// Which files lie in the report's own folder (a report written inside
// the surveyed folder is not read as part of it): each folder the files
// are in is looked at once.
class outdir_files {
public:
    explicit outdir_files(const fs::path &dir)
    {
        std::error_code ec;
        dir_ = fs::weakly_canonical(dir, ec);
        if (ec)
            dir_.clear();
    }

    bool holds(const std::string &path)
    {
        const fs::path parent = to_fs_path(path).parent_path();
        const auto known = parents_.find(parent);
        if (known != parents_.end())
            return known->second;
        std::error_code ec;
        const fs::path p = fs::weakly_canonical(parent.empty() ? fs::path(".") : parent, ec);
        return parents_[parent] = !ec && !dir_.empty() && p == dir_;
    }

private:
    fs::path dir_;
    std::map<fs::path, bool> parents_;
};

// The most common value among the readable records, the first met of
// those as common.
template <class T, class Get>
std::optional<T> most_common(const std::vector<survey_record> &records, Get get)
{
    std::map<T, std::size_t> count;
    std::optional<T> best;
    std::size_t best_n = 0;
    for (const survey_record &r : records)
        if (r.readable)
            ++count[get(r)];
    for (const survey_record &r : records)
        if (r.readable && count[get(r)] > best_n) {
            best = get(r);
            best_n = count[get(r)];
        }
    return best;
}

void add_flag(survey_record &r, const char *name) { r.flags.push_back(name); }

} // namespace

survey_summary judge_survey(std::vector<survey_record> &records, std::size_t skipped)
{
    survey_summary s;
    s.records = records.size();
    s.skipped = skipped;
    // Field records by place, as seisio convert numbers them: the place
    // among the records that read.
    std::int32_t place = 0;
    for (survey_record &r : records)
        if (r.readable) {
            ++place;
            if (r.field_record_by_place)
                r.field_record = place;
        }
    s.common_samples = most_common<std::int32_t>(records, [](const survey_record &r) { return r.samples; });
    s.common_dt = most_common<float>(records, [](const survey_record &r) { return r.dt; });
    std::map<std::int32_t, std::size_t> numbers;
    for (const survey_record &r : records)
        if (r.readable && r.field_record)
            ++numbers[*r.field_record];
    for (survey_record &r : records) {
        r.flags.clear();
        if (!r.readable) {
            add_flag(r, "unreadable");
            continue;
        }
        ++s.readable;
        if (!r.dead_traces.empty())
            add_flag(r, "dead-traces");
        if (!r.clipped_traces.empty())
            add_flag(r, "clipped-traces");
        if (r.unequal_traces)
            add_flag(r, "unequal-traces");
        if (s.common_samples && r.samples != *s.common_samples)
            add_flag(r, "ns-change");
        if (s.common_dt && r.dt != *s.common_dt)
            add_flag(r, "dt-change");
        if (r.field_record && numbers[*r.field_record] > 1)
            add_flag(r, "duplicate-record");
        if (r.acquired) {
            if (!s.first_acquired || *r.acquired < *s.first_acquired)
                s.first_acquired = r.acquired;
            if (!s.last_acquired || *r.acquired > *s.last_acquired)
                s.last_acquired = r.acquired;
        }
    }
    for (const survey_record &r : records)
        for (const std::string &f : r.flags)
            for (std::size_t k = 0; k < survey_flag_count; ++k)
                if (f == survey_flag_names[k])
                    ++s.flag_counts[k];
    return s;
}

int run_report(const std::vector<std::string> &paths, const report_options &options)
{
    fs::path dir;
    if (!ready_outdir(options.outdir, &dir))
        return 1;
    const std::vector<listed_file> listed = list_files(paths);
    std::vector<const listed_file *> files;
    outdir_files own(dir);
    for (const listed_file &f : listed)
        if (f.skip_reason.empty() && !(f.in_folder && f.error.empty() && own.holds(f.path)))
            files.push_back(&f);
    const std::size_t n = files.size();
    std::vector<survey_record> records(n);
    std::vector<std::vector<std::string>> problems(n);
    std::atomic<std::size_t> next{0}, done{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned jobs = options.jobs ? options.jobs : std::thread::hardware_concurrency();
    jobs = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(std::max<std::size_t>(n, 1))));

    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= n)
                return;
            const listed_file &f = *files[i];
            survey_record &r = records[i];
            try {
                if (!f.error.empty()) {
                    r.path = f.path;
                    r.in_folder = f.in_folder;
                    r.size = -1;
                    r.lines = {f.error};
                } else {
                    const named_format format = f.in_folder ? named_format::none : options.format;
                    examine_record(f.path, f.in_folder, format, r);
                    if (r.readable)
                        draw_pictures(r, format, dir, problems[i]);
                }
            } catch (const std::exception &e) {
                r.readable = false;
                r.lines = {std::string("internal error: ") + e.what()};
            }
            // The main thread looks every progress_every, and is woken
            // for the last record only.
            if (++done == n) {
                std::lock_guard<std::mutex> lock(mutex);
                finished.notify_one();
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < jobs; ++k)
        threads.emplace_back(work);
    const auto start = std::chrono::steady_clock::now();
    const bool terminal = stderr_is_terminal();
    progress_line bar;
    while (done.load() < n) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait_for(lock, progress_every, [&] { return done.load() == n; });
        }
        if (terminal && std::chrono::steady_clock::now() - start > progress_after)
            bar.draw("reported " + std::to_string(done.load()) + " of " + std::to_string(n) + " files");
    }
    for (std::thread &t : threads)
        t.join();
    bar.clear();

    std::vector<survey_record> rows;
    std::size_t skipped = 0;
    bool pictures_failed = false;
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::string &line : problems[i])
            say(line);
        pictures_failed |= !problems[i].empty();
        if (records[i].skipped)
            ++skipped;
        else
            rows.push_back(std::move(records[i]));
    }
    skipped += listed.size() - n;
    const survey_summary summary = judge_survey(rows, skipped);

    // The pictures of the report made before that this one no longer shows.
    std::set<std::string> kept;
    for (const survey_record &r : rows)
        for (const std::string *name : {&r.thumbnail, &r.picture})
            if (!name->empty())
                kept.insert(*name);
    const std::set<std::string> before = pictures_named(dir);

    std::string error;
    const std::string json = survey_json(rows, summary).dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const std::string html = survey_html(rows, summary);
    if (!write_whole(dir, "report.json", json.data(), json.size(), &error) ||
        !write_whole(dir, "index.html", html.data(), html.size(), &error)) {
        say(error);
        return 1;
    }
    for (const std::string &name : before)
        if (!kept.count(name)) {
            std::error_code ec;
            fs::remove(dir / name, ec);
        }

    std::size_t flagged = 0;
    for (const survey_record &r : rows)
        flagged += !r.flags.empty();
    std::string page;
    from_fs_path(dir / "index.html", &page);
    const std::string line = page + ": " + std::to_string(rows.size()) +
                             (rows.size() == 1 ? " record, " : " records, ") + std::to_string(flagged) + " flagged, " +
                             std::to_string(summary.flag_counts[0]) + " unreadable, " + std::to_string(skipped) +
                             " skipped\n";
    if (!write_out(stdout, line)) {
        say("cannot write to standard output");
        return 1;
    }
    return summary.flag_counts[0] || pictures_failed ? 1 : 0;
}

} // namespace cli
