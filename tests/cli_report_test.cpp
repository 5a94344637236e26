// seisio report as its users run it, on a survey the tests write: one
// record of each flag beside clean records (survey_writer.h); the rows,
// flags, values and pictures of report.json and index.html, the second
// run that redraws only what changed, and the folders it must not touch.
#include "cli_run.h"
#include "survey_writer.h"
#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_run::json;
using cli_run::parse;
using cli_run::seisio;
using cli_run::slurp;

// A fresh folder for the test.
fs::path fresh(const std::string &name)
{
    const fs::path p = ts::scratch(name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Every file under `dir` (paths relative to it) with its time of change.
std::map<std::string, fs::file_time_type> listing(const fs::path &dir)
{
    std::map<std::string, fs::file_time_type> files;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        files[fs::relative(e.path(), dir).string()] = e.last_write_time();
    return files;
}

bool is_png(const fs::path &p)
{
    const std::string b = slurp(p.string());
    return b.size() > 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

struct survey_run {
    fs::path dir, out;
    std::vector<std::pair<std::string, survey::expected>> rows;
    cli_run::run_result result;
    json doc;
};

survey_run report_of_survey(const std::string &tag)
{
    survey_run s;
    const fs::path base = fresh(tag);
    s.dir = base / "line7";
    fs::create_directories(s.dir);
    s.rows = survey::write_survey(s.dir);
    s.out = base / "qc";
    s.result = seisio({"report", s.dir.string(), "-o", s.out.string()});
    s.doc = parse(slurp((s.out / "report.json").string()));
    return s;
}

TEST(SeisioReport, EachPlantedFlagOnItsRecordAndNoneOnTheCleanOnes)
{
    const survey_run s = report_of_survey("flags");
    // A record does not read: the report is whole and the status says so.
    EXPECT_EQ(s.result.status, 1) << s.result.err;
    EXPECT_NE(s.result.out.find("12 records, 8 flagged, 1 unreadable, 1 skipped"), std::string::npos) << s.result.out;
    const json &records = s.doc["records"];
    ASSERT_EQ(records.size(), s.rows.size()) << s.doc.dump(1);
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const auto &[name, want] = s.rows[i];
        const json &r = records[i];
        SCOPED_TRACE(name);
        // Rows in natural order of names: shot9 before shot10, the
        // subfolder at its name's place.
        EXPECT_EQ(r["path"], (s.dir / name).string());
        std::vector<std::string> flags = r["flags"];
        EXPECT_EQ(flags, want.flags);
        for (const std::string &f : flags)
            ++counts[f];
        if (want.flags == std::vector<std::string>{"unreadable"}) {
            for (const char *key : {"traces", "samples", "dt", "field_record", "dead_traces", "clipped_traces",
                                    "thumbnail", "picture"})
                EXPECT_TRUE(r[key].is_null()) << key;
            ASSERT_FALSE(r["lines"].empty());
            continue;
        }
        EXPECT_EQ(r["dead_traces"].get<std::vector<int>>(), want.dead);
        EXPECT_EQ(r["clipped_traces"].get<std::vector<int>>(), want.clipped);
        EXPECT_EQ(r["traces"], survey::traces);
        for (const char *key : {"thumbnail", "picture"}) {
            const std::string pic = r[key];
            EXPECT_EQ(fs::path(pic).parent_path(), fs::path()) << "relative to the report's folder: " << pic;
            EXPECT_TRUE(is_png(s.out / pic)) << pic;
        }
    }
    const json &summary = s.doc["summary"];
    EXPECT_EQ(summary["records"], s.rows.size());
    for (const auto &[flag, n] : summary["flags"].items())
        EXPECT_EQ(n.get<int>(), counts[flag]) << flag;
    EXPECT_EQ(summary["flags"].size(), 7u);
    EXPECT_EQ(summary["samples"], survey::samples);
    EXPECT_EQ(summary["dt"], 0.00025);
    EXPECT_EQ(summary["first_acquired"], "2017-06-09 16:19:05");
    EXPECT_EQ(summary["last_acquired"], "2017-06-09 17:30:00");
}

TEST(SeisioReport, ValuesOfTheRowsFromTheStringsAndTheWords)
{
    const survey_run s = report_of_survey("values");
    const json &records = s.doc["records"];
    ASSERT_EQ(records.size(), s.rows.size());
    auto row = [&](const std::string &name) {
        for (std::size_t i = 0; i < s.rows.size(); ++i)
            if (s.rows[i].first == name)
                return records[i];
        return json();
    };
    // SEG-2: the field record from the name, the positions from the
    // strings, the time from the file strings.
    const json seg2 = row("shot10.dat");
    EXPECT_EQ(seg2["field_record"], 10);
    EXPECT_EQ(seg2["samples"], survey::samples);
    EXPECT_EQ(seg2["dt"], 0.00025);
    EXPECT_EQ(seg2["delay"], 0.0);
    EXPECT_EQ(seg2["source"]["x"], 100.0);
    EXPECT_TRUE(seg2["source"]["y"].is_null());
    EXPECT_EQ(seg2["receivers"]["first"], 105.0);
    EXPECT_EQ(seg2["receivers"]["last"], 119.0);
    EXPECT_EQ(seg2["acquired"], "2017-06-09 16:20:05");
    EXPECT_EQ(seg2["size"], fs::file_size(s.dir / "shot10.dat"));
    // SHOT_SEQUENCE_NUMBER before the name, as seisio convert takes fldr.
    EXPECT_EQ(row("shot18.dat")["field_record"], 17);
    // SU: the words, coordinates by scalco.
    const json su = row("shot11.su");
    EXPECT_EQ(su["field_record"], 11);
    EXPECT_EQ(su["source"]["x"], 110.0);
    EXPECT_EQ(su["receivers"]["first"], 115.0);
    EXPECT_EQ(su["receivers"]["last"], 129.0);
    EXPECT_EQ(su["delay"], 0.004);
    EXPECT_EQ(su["acquired"], "2017-06-09 17:30:00");
    EXPECT_EQ(row("shot15.dat")["samples"], 1000);
    EXPECT_EQ(row("shot16.dat")["dt"], 0.0005);

    // The page: a row per record with its file, its thumbnail linking to
    // its picture, the map, and nothing from outside.
    const std::string html = slurp((s.out / "index.html").string());
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        EXPECT_NE(html.find((s.dir / s.rows[i].first).string()), std::string::npos) << s.rows[i].first;
        if (records[i]["thumbnail"].is_string()) {
            EXPECT_NE(html.find("<a href=\"" + records[i]["picture"].get<std::string>() + "\"><img src=\"" +
                                records[i]["thumbnail"].get<std::string>() + "\""),
                      std::string::npos);
        }
    }
    EXPECT_NE(html.find("<svg class=\"map\""), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    for (const char *outside : {"src=\"http", "href=\"http", "src=\"//", "href=\"//", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST(SeisioReport, RunAgainRedrawsOnlyTheRecordThatChanged)
{
    const fs::path base = fresh("again");
    const fs::path dir = base / "line", out = base / "qc";
    fs::create_directories(dir);
    for (int shot : {1, 2, 3})
        survey::write(dir / ("shot" + std::to_string(shot) + ".dat"), survey::seg2_bytes(survey::clean(shot)));
    ASSERT_EQ(seisio({"report", dir.string(), "-o", out.string()}).status, 0);
    const json first = parse(slurp((out / "report.json").string()));
    const auto before = listing(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // shot2.dat changes; shot3.dat goes.
    survey::record_spec changed = survey::clean(2);
    changed.values[0].assign(survey::samples, 0.0);
    survey::write(dir / "shot2.dat", survey::seg2_bytes(changed));
    fs::remove(dir / "shot3.dat");
    ASSERT_EQ(seisio({"report", dir.string(), "-o", out.string()}).status, 0);
    const json second = parse(slurp((out / "report.json").string()));
    const auto after = listing(out);
    ASSERT_EQ(second["records"].size(), 2u);
    EXPECT_EQ(second["records"][1]["dead_traces"], json::array({1}));
    for (const char *key : {"thumbnail", "picture"}) {
        const std::string same = first["records"][0][key], old2 = first["records"][1][key],
                          new2 = second["records"][1][key], gone = first["records"][2][key];
        EXPECT_EQ(second["records"][0][key], same);
        ASSERT_TRUE(after.count(same));
        EXPECT_EQ(after.at(same), before.at(same)) << "drawn again: " << same;
        EXPECT_NE(new2, old2);
        EXPECT_TRUE(after.count(new2));
        EXPECT_FALSE(after.count(old2)) << "the changed record's old picture is left: " << old2;
        EXPECT_FALSE(after.count(gone)) << "the removed record's picture is left: " << gone;
    }
    // Only what the report writes: no temporary file left.
    std::set<std::string> names;
    for (const auto &[name, when] : after)
        names.insert(name);
    EXPECT_EQ(names.size(), 6u);
    EXPECT_TRUE(names.count("index.html") && names.count("report.json"));
}

TEST(SeisioReport, AnUnwritableFolderIsRefusedBeforeAnyWorkAndNothingOutsideIsWritten)
{
    const fs::path base = fresh("outdir");
    const fs::path dir = base / "line";
    fs::create_directories(dir);
    survey::write(dir / "shot1.dat", survey::seg2_bytes(survey::clean(1)));
    survey::write(base / "file", {1, 2, 3});
    const auto before = listing(base);
    struct bad_case {
        fs::path out;
        std::string message;
    };
    const bad_case cases[] = {
        {base / "file", "seisio report: " + (base / "file").string() + ": not a folder; nothing written\n"},
        {base / "file" / "qc", "seisio report: cannot make the folder " + (base / "file" / "qc").string() + ": "},
        {base / "no" / "qc", "seisio report: cannot make the folder " + (base / "no" / "qc").string() + ": "},
    };
    for (const bad_case &c : cases) {
        const auto r = seisio({"report", dir.string(), "-o", c.out.string()});
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_EQ(r.err.compare(0, c.message.size(), c.message), 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(listing(base), before) << c.out;
    }
    // A good run writes into its folder only (the input folder and the
    // one above are as they were, but for the new folder).
    const fs::path out = base / "qc";
    ASSERT_EQ(seisio({"report", dir.string(), "-o", out.string()}).status, 0);
    auto now = listing(base);
    for (auto it = now.begin(); it != now.end();)
        it = it->first.rfind("qc", 0) == 0 ? now.erase(it) : std::next(it);
    EXPECT_EQ(now, before);
    // A report written inside the surveyed folder does not report itself.
    const fs::path inside = dir / "qc";
    ASSERT_EQ(seisio({"report", dir.string(), "-o", inside.string()}).status, 0);
    ASSERT_EQ(seisio({"report", dir.string(), "-o", inside.string()}).status, 0);
    EXPECT_EQ(parse(slurp((inside / "report.json").string()))["records"].size(), 1u);
}

TEST(SeisioReport, AFileNamedThatDoesNotReadIsARowWithItsLines)
{
    const fs::path base = fresh("named");
    survey::write(base / "shot1.dat", survey::seg2_bytes(survey::clean(1)));
    std::ofstream(base / "notes.txt") << "no record\n";
    const auto r = seisio({"report", (base / "missing.dat").string(), (base / "notes.txt").string(),
                           (base / "shot1.dat").string(), "-o", (base / "qc").string()});
    EXPECT_EQ(r.status, 1);
    const json doc = parse(slurp((base / "qc" / "report.json").string()));
    ASSERT_EQ(doc["records"].size(), 3u);
    EXPECT_EQ(doc["records"][0]["flags"], json::array({"unreadable"}));
    EXPECT_EQ(doc["records"][0]["lines"][0], "cannot open it: No such file or directory");
    EXPECT_EQ(doc["records"][1]["lines"][0], "not a SEG-2 or SU file");
    EXPECT_EQ(doc["records"][2]["flags"], json::array());
    const std::string html = slurp((base / "qc" / "index.html").string());
    EXPECT_NE(html.find("cannot open it: No such file or directory"), std::string::npos);
}

} // namespace
