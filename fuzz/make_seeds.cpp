// Writes the seed corpus of the fuzz targets: small SEG-2, SU and SEG-Y
// files made by the tests' writers, well-formed ones of every data format
// and a few that reach the readers' less travelled paths.
//   make_seeds OUTDIR      writes OUTDIR/seg2/*, OUTDIR/su/* and OUTDIR/segy/*
#include "seg2_crafted.h"
#include "seg2_writer.h"
#include "segy_test_file.h"
#include "su_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool write(const fs::path &path, const std::vector<std::uint8_t> &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<double> ramp(int n, double scale)
{
    std::vector<double> v;
    for (int j = 0; j < n; ++j)
        v.push_back((j % 2 ? -1 : 1) * scale * (j + 1));
    return v;
}

// Three traces of eight samples in data format `code`, the second descaled.
seg2w::file three_of(int code)
{
    seg2w::file f;
    f.strings = {"ACQUISITION_DATE 22/DEC/2026", "INSTRUMENT SEISIO 1"};
    f.traces.push_back(seg2w::make_trace(code, ramp(8, 3)));
    f.traces.push_back(seg2w::make_trace(code, ramp(8, 100), "0.00025", {"DESCALING_FACTOR 0.5", "STACK 2"}));
    f.traces.push_back(seg2w::make_trace(code, ramp(8, 7), "0.00025", {"STACK 1"}));
    return f;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seg2_seeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    auto add = [&](const std::string &name, const seg2w::file &f) { out.emplace_back(name, seg2w::build(f).data); };
    for (int code = 1; code <= 5; ++code)
        add("code" + std::to_string(code) + ".sg2", three_of(code));

    seg2w::file mixed;
    for (int code = 1; code <= 5; ++code) {
        mixed.traces.push_back(seg2w::make_trace(code, ramp(4, 5), "0.0005"));
        mixed.traces.push_back(seg2w::make_trace(code, {}, "0.0005"));
    }
    add("mixed_and_empty.sg2", mixed);

    seg2w::file odd = three_of(4);
    odd.traces[1].code = 0;
    odd.traces[2].code = 9;
    add("nonstandard_code.sg2", odd);

    seg2w::file longer = three_of(2);
    longer.traces[2] = seg2w::make_trace(2, ramp(12, 1), "0.001");
    add("unequal_counts.sg2", longer);

    // Traces of unequal length at the array's edge: 8 + 6 + 10 samples
    // fill the 3 x 8 array that the query sizes exactly; 8 + 8 + 9 pass it
    // by one.
    seg2w::file fills = three_of(4);
    fills.traces[1] = seg2w::make_trace(4, ramp(6, 2));
    fills.traces[2] = seg2w::make_trace(4, ramp(10, 2));
    add("exactly_fills.sg2", fills);
    seg2w::file over = three_of(4);
    over.traces[2] = seg2w::make_trace(4, ramp(9, 2));
    add("one_sample_over.sg2", over);

    seg2w::file none;
    none.strings = {"NOTE no traces"};
    add("no_traces.sg2", none);

    for (int T : {0, 2, -1}) {
        seg2w::file t = three_of(1);
        t.terminator = std::int8_t(T);
        add("terminator" + std::to_string(T) + ".sg2", t);
    }

    seg2w::file roomy = three_of(3);
    roomy.pointer_bytes = 64;
    roomy.traces[0].block_size = 128;
    add("roomy_blocks.sg2", roomy);

    seg2w::file twenty = three_of(3);
    twenty.traces[1].nsamples = 6;
    add("twenty_bit_count6.sg2", twenty);

    seg2w::file reversed = three_of(1);
    reversed.id = 0x553A;
    add("reversed.sg2", reversed);

    auto cut = seg2w::build(three_of(5)).data;
    cut.resize(cut.size() - 5);
    out.emplace_back("cut_data.sg2", cut);

    // Crafted files of 24 KiB whose blocks share bytes: walked trace by
    // trace, entry by entry, each costs seconds under the sanitizers.
    seg2c::shape one;
    one.ntraces = 3000;
    one.block_size = 24576 - (32 + 4 * 3000 + 4);
    out.emplace_back("crafted_one_shared_block.sg2", seg2c::shared_blocks(one).data);
    seg2c::shape sixteen;
    sixteen.ntraces = 1500;
    sixteen.blocks = 16;
    sixteen.block_size = 1100;
    sixteen.nsamples = 1;
    sixteen.texts = {"SAMPLE_INTERVAL 0.001", ""};
    out.emplace_back("crafted_sixteen_shared_blocks.sg2", seg2c::shared_blocks(sixteen).data);
    seg2c::overlap_shape overlap;
    overlap.ntraces = overlap.blocks = 375;
    overlap.tail_entries = 300;
    overlap.texts = {"DELAY 1", "", "STACK 2"};
    out.emplace_back("crafted_overlapping_blocks.sg2", seg2c::overlapping_blocks(overlap).data);
    out.emplace_back("crafted_looping_run.sg2", seg2c::looping_run(100, 2000).data);
    return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> su_seeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    out.emplace_back("three.su", suw::make_file(3, 10, 250));
    out.emplace_back("one.su", suw::make_file(1, 25, 1000));
    out.emplace_back("no_samples.su", suw::make_file(4, 0, 500));
    auto cut = suw::make_file(3, 6, 4000);
    cut.resize(cut.size() - 7);
    out.emplace_back("cut_last.su", cut);
    auto partial = suw::make_file(2, 4, 250);
    partial.resize(partial.size() + 100, 0);
    out.emplace_back("partial_header.su", partial);
    suw::bytes change;
    suw::append_trace(change, 4, 250, {1, 2, 3, 4});
    suw::append_trace(change, 4, 500, {5, 6, 7, 8});
    out.emplace_back("interval_changes.su", change);
    // Big-endian twins: told by the second header, by the first trace
    // ending the file, and a count that changes on the third trace.
    out.emplace_back("three_be.su", suw::make_file(3, 10, 250, suw::order::big));
    out.emplace_back("one_be.su", suw::make_file(1, 25, 1000, suw::order::big));
    out.emplace_back("cut_last_be.su", suw::twin(cut));
    suw::bytes later;
    suw::append_trace(later, 4, 250, {1, 2, 3, 4});
    suw::append_trace(later, 4, 250, {5, 6, 7, 8});
    suw::append_trace(later, 5, 250, {9, 10, 11, 12, 13});
    out.emplace_back("count_changes_be.su", suw::twin(later));
    return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> segy_seeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (int format : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16}) {
        syw::file f;
        f.format = format;
        f.big = format % 2 == 1;
        f.order_constant = format > 8;
        f.traces = syw::ramp_traces(3, 6);
        out.emplace_back("format" + std::to_string(format) + ".sgy", syw::make(f));
    }
    syw::file own;
    own.ebcdic = false;
    own.traces = syw::ramp_traces(4, 5);
    own.traces[1].samples.resize(9, 1.0);
    own.traces[3].ns_word = 0;
    out.emplace_back("own_lengths.sgy", syw::make(own));
    syw::file text;
    text.extended = -1;
    text.extended_written = 2;
    text.traces = syw::ramp_traces(2, 4);
    out.emplace_back("end_text.sgy", syw::make(text));
    syw::file rev2;
    rev2.major = 2;
    rev2.fixed = 1;
    rev2.samples = 0;
    rev2.traces = syw::ramp_traces(2, 12);
    rev2.fields = {{segy_field::extended_samples_per_trace, 12}, {segy_field::traces_in_file, 2},
                   {segy_field::first_trace_offset, 3600}, {segy_field::trailer_stanzas, 0}};
    out.emplace_back("revision2.sgy", syw::make(rev2));
    auto cut = syw::make(rev2);
    cut.resize(cut.size() - 9);
    out.emplace_back("cut_last.sgy", cut);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTDIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    int written = 0;
    for (const auto &[sub, seeds] : {std::make_pair(std::string("seg2"), seg2_seeds()),
                                     std::make_pair(std::string("su"), su_seeds()),
                                     std::make_pair(std::string("segy"), segy_seeds())}) {
        fs::create_directories(dir / sub, ec);
        for (const auto &[name, bytes] : seeds) {
            if (!write(dir / sub / name, bytes)) {
                std::fprintf(stderr, "make_seeds: cannot write %s\n", (dir / sub / name).c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("wrote %d seed files under %s\n", written, dir.c_str());
    return 0;
}
