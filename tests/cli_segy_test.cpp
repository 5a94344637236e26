// seisio info, headers and check on SEG-Y files: told by content, by name
// and by --format; the textual and binary headers in headers --json; the
// files segyio writes (every sample format it writes, in both byte orders)
// read with segyio's values; and damaged files refused with the line that
// says what does not fit; and a SEG-Y file plotted, and listed as readable
// by seisio report.
#include "cli_run.h"
#include "plot_records.h"
#include "segy/segy_reader.h"
#include "segy_test_file.h"
#include "su/su_header_words.h"
#include "su_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace cli_run;
namespace fs = std::filesystem;

json info_of(const std::string &path, const std::vector<std::string> &more = {})
{
    std::vector<std::string> args{"info", "--json"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(path);
    const run_result r = seisio(args);
    const json doc = parse(r.out);
    return doc.contains("files") ? doc["files"][0] : json();
}

TEST(SegyProgram, ToldByContentNameOrFormatNamed)
{
    syw::file f;
    f.traces = syw::ramp_traces(3, 20);
    const syw::bytes segy = syw::make(f);
    const suw::bytes su = suw::make_file(3, 20, 500);
    struct {
        const syw::bytes *bytes;
        const char *name;
        std::vector<std::string> format;
        const char *told;  // info's "format"
        int status;
    } const cases[] = {
        {&segy, "line.dat", {}, "SEG-Y", 0},          // by its content
        {&segy, "line.sgy", {}, "SEG-Y", 0},
        {&segy, "line.SEGY", {}, "SEG-Y", 0},
        {&su, "line.sgy", {}, "SU", 0},               // named so, but SU inside
        {&su, "line.dat", {"--format", "segy"}, "SEG-Y", 1},
        {&segy, "line.sgy", {"--format", "su"}, "SU", 1},
    };
    for (const auto &c : cases) {
        const std::string path = ts::write_file(c.name, *c.bytes);
        std::vector<std::string> args{"info", "--json"};
        args.insert(args.end(), c.format.begin(), c.format.end());
        args.push_back(path);
        const run_result run = seisio(args);
        SCOPED_TRACE(std::string(c.name) + (c.format.empty() ? "" : " " + c.format[1]));
        EXPECT_EQ(run.status, c.status) << run.err;
        const json doc = parse(run.out);
        EXPECT_EQ(doc["files"][0]["format"], c.told);
        if (std::string(c.told) == "SEG-Y" && c.status == 0) {
            EXPECT_EQ(doc["files"][0]["traces"], 3);
            EXPECT_EQ(doc["files"][0]["sample_interval"], 0.001);
        }
    }
    // Not SEG-Y inside and not named so: refused as before.
    syw::bytes text(5000, 'x');
    const run_result none = seisio({"info", ts::write_file("notes.txt", text)});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(matches(none.err, "seisio info: *notes.txt: not a SEG-2 or SU file\n")) << none.err;
}

TEST(SegyProgram, HeadersJsonHoldsTheTextualAndBinaryHeaders)
{
    syw::file f;
    f.ebcdic = false;
    f.text = "C 1 CLIENT ACME  LINE 12";
    f.major = 2;
    f.fixed = 1;
    f.interval = 62;
    const double interval = 62.5;
    std::uint64_t bits;
    std::memcpy(&bits, &interval, 8);
    f.fields = {{segy_field::extended_sample_interval, bits}, {segy_field::job_id, 77},
                {segy_field::measurement_system, 1}, {segy_field::byte_order, segy_byte_order_constant}};
    f.traces = syw::ramp_traces(4, 9);
    const std::string path = ts::write_file("h.sgy", syw::make(f));
    const run_result r = seisio({"headers", "--json", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = parse(r.out);
    EXPECT_EQ(doc["format"], "SEG-Y");
    EXPECT_EQ(doc["byte_order"], "big");
    ASSERT_EQ(doc["textual_header"].size(), 40u);
    EXPECT_EQ(doc["textual_header"][0], "C 1 CLIENT ACME  LINE 12");
    EXPECT_EQ(doc["textual_header"][39], "C40");
    const json &b = doc["binary_header"];
    std::vector<std::string> names, want;
    for (const auto &item : b.items())
        names.push_back(item.key());
    for (const segy_binary_field &field : segy_binary_fields)
        want.push_back(field.name);
    EXPECT_EQ(names, want);
    EXPECT_EQ(b["job_id"], 77);
    EXPECT_EQ(b["sample_interval"], 62);
    EXPECT_EQ(b["extended_sample_interval"], 62.5);
    EXPECT_EQ(b["samples_per_trace"], 9);
    EXPECT_EQ(b["format"], 5);
    EXPECT_EQ(b["measurement_system"], 1);
    EXPECT_EQ(b["byte_order"], 16909060);
    EXPECT_EQ(b["major_revision"], 2);
    EXPECT_EQ(b["fixed_length_traces"], 1);
    ASSERT_EQ(doc["trace_headers"].size(), 4u);
    EXPECT_EQ(doc["trace_headers"][2]["tracl"], 3);
    EXPECT_EQ(doc["trace_headers"][2]["ns"], 9);
    EXPECT_EQ(doc["traces"], 4);

    // The CSV: one row per trace, the SU words.
    const run_result csv = seisio({"headers", "--keys", "tracl,ns", path});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "trace,tracl,ns\n1,1,9\n2,2,9\n3,3,9\n4,4,9\n");
    const json info = info_of(path);
    EXPECT_EQ(info["revision"], "2.0");
    EXPECT_EQ(info["sample_interval"], 6.25e-05);
    EXPECT_EQ(info["textual_header_code"], "ASCII");
}

TEST(SegyProgram, DamagedFilesSayWhatDoesNotFit)
{
    syw::file f;
    f.traces = syw::ramp_traces(3, 20);
    syw::bytes cut = syw::make(f);
    cut.resize(cut.size() - 30);
    syw::file obsolete = f;
    obsolete.format = 4;
    struct {
        const char *name;
        syw::bytes bytes;
        const char *line;
    } const cases[] = {
        {"cut.sgy", cut, "Trace 3 (20 samples of 4 bytes) ends at byte 4560, past the end of the file (4530 bytes)."},
        {"obsolete.sgy", syw::make(obsolete),
         "Sample format code 4 (4-byte fixed point with gain, bytes 3225-3226) is obsolete and is not read."},
    };
    for (const auto &c : cases) {
        const std::string path = ts::write_file(c.name, c.bytes);
        const json info = info_of(path);
        EXPECT_EQ(info["format"], "SEG-Y") << c.name;
        EXPECT_EQ(info["header_query"]["result"], 1) << c.name;
        EXPECT_EQ(info["header_query"]["problems"], json::array({c.line})) << c.name;
        const run_result check = seisio({"check", path});
        EXPECT_EQ(check.status, 1) << c.name;
        EXPECT_NE(check.out.find(c.line), std::string::npos) << check.out;
        const run_result headers = seisio({"headers", path});
        EXPECT_EQ(headers.status, 1) << c.name;
        EXPECT_NE(headers.err.find(c.line), std::string::npos) << headers.err;
    }
}

// The trace header word of SU's table that starts at 1-based byte `byte`
// and is an integer, or null.
const su_header_word *word_at(int byte)
{
    for (const su_header_word &w : su_header_words)
        if (w.offset + 1 == byte && w.type != su_word_type::float32)
            return &w;
    return nullptr;
}

TEST(SegyProgram, FilesSegyioWritesReadWithItsValues)
{
    if (!fs::exists(SEISIO_SYSTEM_PYTHON))
        GTEST_SKIP() << SEISIO_SYSTEM_PYTHON " is absent";
    const std::string dir = ts::scratch("segyio_files");
    const run_result made = run_program(SEISIO_SYSTEM_PYTHON, {SEISIO_TESTS_DIR "/segyio_write_segy.py", dir});
    if (made.status == 77)
        GTEST_SKIP() << "segyio is not installed for " SEISIO_SYSTEM_PYTHON " (Debian: python3-segyio)";
    ASSERT_EQ(made.status, 0) << made.err;
    const json doc = parse(made.out);
    ASSERT_GE(doc["files"].size(), 8u);
    for (const json &file : doc["files"]) {
        const std::string path = dir + "/" + file["name"].get<std::string>();
        SCOPED_TRACE(path);
        const json info = info_of(path);
        EXPECT_EQ(info["format"], "SEG-Y");
        EXPECT_EQ(info["byte_order"], file["endian"]);
        EXPECT_EQ(info["traces"], file["traces"]);
        EXPECT_EQ(info["samples_per_trace"]["max"], file["samples_per_trace"]);
        EXPECT_EQ(info["sample_interval"], 0.002);
        EXPECT_EQ(info["extended_textual_headers"], file["extended"]);
        EXPECT_EQ(info["trace_read"]["result"], 0);

        const run_result h = seisio({"headers", "--json", path});
        ASSERT_EQ(h.status, 0) << h.err;
        const json headers = parse(h.out);
        EXPECT_EQ(headers["textual_header"][0], file["text"].get<std::string>().substr(0, 80));
        // Every binary header field segyio reads at a byte where the table
        // has one of the same place (segyio's revision is a 16-bit word).
        for (const segy_binary_field &field : segy_binary_fields) {
            const std::string byte = std::to_string(field.offset + 3201);
            if (file["binary"].contains(byte) && byte != "3501") {
                EXPECT_EQ(headers["binary_header"][field.name], file["binary"][byte]) << field.name;
            }
        }
        ASSERT_EQ(headers["trace_headers"].size(), file["headers"].size());
        for (std::size_t i = 0; i < file["headers"].size(); ++i)
            for (const auto &item : file["headers"][i].items())
                if (const su_header_word *w = word_at(std::stoi(item.key()))) {
                    EXPECT_EQ(headers["trace_headers"][i][w->name], item.value()) << w->name << " of trace " << i + 1;
                }

        // The samples the program reads, as segyio reads them.
        const std::int32_t ntraces = file["traces"], nsamples = file["samples_per_trace"];
        std::vector<float> data(std::size_t(ntraces) * std::size_t(nsamples));
        std::int32_t error = -1;
        segy_read(path.c_str(), ntraces, nsamples, data.data(), nullptr, &error);
        ASSERT_EQ(error, 0);
        for (std::int32_t i = 0; i < ntraces; ++i)
            for (std::int32_t j = 0; j < nsamples; ++j)
                EXPECT_EQ(data[std::size_t(i * nsamples + j)], file["samples"][i][j].get<double>())
                    << "trace " << i + 1 << " sample " << j;
    }
    fs::remove_all(dir);
}

// seisio plot draws a SEG-Y file, and seisio report of a folder lists one,
// told by its content whatever its name, as a readable record with its
// pictures.
TEST(SegyProgram, PlottedAndReportedAsReadable)
{
    syw::file f;
    f.traces = syw::ramp_traces(4, 50);
    const syw::bytes segy = syw::make(f);
    const std::string dir = folder("segy_plot_report");
    const std::string named = put(dir, "line.sgy", segy);
    put(dir, "other.dat", segy);

    const std::string png = ts::scratch("segy_plot.png");
    fs::remove(png);
    const run_result plot = seisio({"plot", named, "-o", png});
    EXPECT_EQ(plot.status, 0) << plot.err;
    EXPECT_NE(plot.out.find("4 traces of " + named), std::string::npos) << plot.out;
    const plot_records::picture pic = plot_records::read_png(png);
    ASSERT_TRUE(pic.read) << png;
    EXPECT_GT(pic.width, 0);
    EXPECT_TRUE(std::any_of(pic.rgb.begin(), pic.rgb.end(), [&](std::uint8_t v) { return v != pic.rgb[0]; }))
        << "a picture of one colour";

    const std::string out = folder("segy_report");
    const run_result report = seisio({"report", dir, "-o", out});
    EXPECT_EQ(report.status, 0) << report.err;
    const json doc = parse(slurp(out + "/report.json"));
    ASSERT_EQ(doc["records"].size(), 2u) << doc.dump(1);
    for (const json &r : doc["records"]) {
        SCOPED_TRACE(r["path"].dump());
        EXPECT_EQ(r["flags"], json::array());
        EXPECT_EQ(r["traces"], 4);
        EXPECT_EQ(r["samples"], 50);
        EXPECT_EQ(r["dt"], 0.001);
        EXPECT_TRUE(r["thumbnail"].is_string() && r["picture"].is_string());
    }
    EXPECT_EQ(doc["summary"]["readable"], 2);
    EXPECT_EQ(doc["summary"]["flags"]["unreadable"], 0);
    EXPECT_EQ(doc["summary"]["skipped"], 0);
    fs::remove(png);
    fs::remove_all(dir);
    fs::remove_all(out);
}

} // namespace
