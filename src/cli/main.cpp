// seisio: looks inside SEG-2, SU and SEG-Y files with the library's readers
// (and the program's SEG-Y reader).
//   seisio info FILE...      what each file holds and whether it reads
//   seisio headers FILE      every trace's header values, CSV or JSON
//   seisio check PATH...     which files of a folder read and which fail
//   seisio convert INPUT... -o OUTPUT.su   records into one SU file (or
//                                          SEG-Y: -o OUTPUT.sgy)
//   seisio plot FILE [-o OUT.png]           a picture of a record
//   seisio report PATH... -o OUTDIR         a survey's page of pictures and flags
// Exit status 0: success; 1: a file could not be read; 2: a usage error.
#include "check.h"
#include "convert.h"
#include "damage.h"
#include "inspect.h"
#include "out_stream.h"
#include "plot.h"
#include "printers.h"
#include "seisio_version.h"
#include "survey_report.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int exit_ok = 0, exit_unread = 1, exit_usage = 2;

// A file that is no SEG-2 or SU file to read, said in one line.
void say_not_read(const char *command, const cli::file_report &r)
{
    std::fprintf(stderr, "seisio %s: %s: %s\n", command, r.path.c_str(), r.error.c_str());
}

bool write_or_say(const char *command, const std::string &text)
{
    if (cli::write_out(stdout, text))
        return true;
    std::fprintf(stderr, "seisio %s: cannot write to standard output\n", command);
    return false;
}

int run_info(const std::vector<std::string> &files, bool json, cli::named_format format)
{
    int status = exit_ok;
    std::string text;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    cli::inspect_options options;
    options.format = format;
    options.keep_trace_strings = false;  // info shows the file strings only
    for (const std::string &path : files) {
        cli::file_report r;
        inspect(path, options, r);
        if (!r.read_ok())
            status = exit_unread;
        if (!r.seismic())
            say_not_read("info", r);
        if (json) {
            list.push_back(cli::info_json(r));
        } else if (r.seismic()) {
            if (!text.empty())
                text += '\n';
            text += cli::info_text(r);
        }
    }
    if (json) {
        const nlohmann::ordered_json doc = {{"files", std::move(list)}};
        text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    return write_or_say("info", text) ? status : exit_unread;
}

int run_headers(const std::string &path, bool json, const std::vector<std::string> *keys, cli::named_format format)
{
    cli::file_report r;
    cli::inspect_options options;
    options.format = format;
    options.trace_read = false;
    // An SU file's headers are printed as its scan reads them.
    options.header_query = false;
    inspect(path, options, r);
    if (!r.seismic()) {
        say_not_read("headers", r);
        return exit_unread;
    }
    const bool su = r.has_trace_headers();
    if (r.kind == cli::file_kind::su)
        cli::look_for_damage(r);  // before the scan: a SEG-2 file read as SU
    cli::seg2_keywords columns;  // the CSV's columns, when the strings are let go
    if (keys && su)
        if (const char *key = cli::unknown_su_word(*keys)) {
            std::fprintf(stderr, "seisio headers: %s is %s file, and no SU header word is named %s\n",
                         path.c_str(), r.kind == cli::file_kind::segy ? "a SEG-Y" : "an SU", key);
            return exit_usage;
        }
    if (!su) {
        // The traces' strings are kept up to a bound of the file's size (a
        // block that many pointers hold counts once); a file whose blocks
        // overlap may declare far more, and is then printed from one more
        // walk of the file, one trace's strings at a time.
        options.string_budget = (std::uint64_t(4) << 20) + 24 * static_cast<std::uint64_t>(r.size);
        if (!json && !keys) {
            options.dropped_string = cli::seg2_keywords::take;
            options.dropped_ctx = &columns;
        }
        query(r, options);
    }
    if (!(su ? cli::su_headers(r, json, keys, stdout)
             : json ? cli::headers_json(r, stdout) : cli::headers_csv(r, keys, stdout, keys ? nullptr : &columns))) {
        std::fprintf(stderr, "seisio headers: cannot write to standard output\n");
        return exit_unread;
    }
    if (!json)
        for (const auto *lines : {&r.warnings_first, &r.query.lines})
            for (const std::string &line : *lines)
                std::fprintf(stderr, "%s\n", line.c_str());
    return r.query.error ? exit_unread : exit_ok;
}

// --format seg2|su: the files named are read as that format, whatever
// their bytes.
void add_format_option(CLI::App *command, std::string &word, const char *what)
{
    command->add_option("--format", word, std::string(what) + " as this format (seg2, su or segy), whatever the bytes")
        ->check(CLI::IsMember({"seg2", "su", "segy"}));
}

cli::named_format format_of(const std::string &word)
{
    cli::named_format format = cli::named_format::none;
    cli::parse_named_format(word, &format);
    return format;
}

int run(int argc, char **argv)
{
    CLI::App app("Looks inside SEG-2, SU and SEG-Y seismic files with the idl_seisio readers, and converts them "
                 "into one SU or SEG-Y file.", "seisio");
    app.set_version_flag("--version", std::string("seisio ") + SEISIO_VERSION);
    app.require_subcommand(1);
    // Options are --name on every system: on Windows, CLI11 would take a
    // path that begins with / for an option.
    app.allow_windows_style_options(false);
    // Laid out for help2man too, which makes the manual page from this
    // text: a blank line between paragraphs, two spaces before what a line
    // of a list says.
    app.footer("Options of a command: seisio COMMAND --help.\n"
               "\n"
               "Exit status:\n"
               "  0  success\n"
               "  1  a file could not be read\n"
               "  2  a usage error\n"
               "\n"
               "Folders (check, convert) stand for the files in them and in their subfolders,\n"
               "each folder's names in natural order (2.dat before 10.dat), a subfolder's files\n"
               "at its name's place; links to folders are not followed.\n"
               "\n"
               "Examples:\n"
               "  seisio info shot1001.dat                    what a record holds and whether it reads\n"
               "  seisio headers shot1001.dat > shot1001.csv  every trace's header values as CSV\n"
               "  seisio headers --json line1.su              the same as one JSON document\n"
               "  seisio check field_data/                    which files of a folder read and which fail\n"
               "  seisio convert field_data/ -o line1.su      field records into one SU file\n"
               "  seisio convert field_data/ -o line1.sgy     the same into one SEG-Y file\n"
               "  seisio plot shot1001.dat                    a picture of a record, shot1001.png\n"
               "  seisio report field_data/ -o qc/            a page of every record's picture and flags");

    std::vector<std::string> info_files, check_paths, keys;
    std::string headers_file, info_format, headers_format, check_format;
    bool info_json = false, headers_json = false, check_json = false, check_verbose = false;
    unsigned jobs = 0;

    CLI::App *info = app.add_subcommand(
        "info", "Per file: format, byte order, traces, samples, interval, format codes, file strings, "
                "and every problem of the header query and the trace read.");
    info->add_option("FILE", info_files, "SEG-2, SU or SEG-Y files")->required();
    info->add_flag("--json", info_json, "One JSON document instead of text");
    add_format_option(info, info_format, "Read the files");
    info->footer("Example: seisio info shot1001.dat shot1001.su");

    CLI::App *headers = app.add_subcommand(
        "headers", "One row per trace: SEG-2 trace number, samples, format code and a column per keyword of the "
                   "trace strings; SU and SEG-Y trace number and every header word by its Seismic Unix name (JSON: a "
                   "SEG-Y file's textual and binary headers too).");
    headers->add_option("FILE", headers_file, "a SEG-2, SU or SEG-Y file")->required();
    CLI::Option *json_flag = headers->add_flag("--json", headers_json, "One JSON document instead of CSV");
    headers->add_option("-k,--keys", keys,
                        "Only these columns, in this order: SEG-2 keywords or SU header words (unass1 to unass14)")
        ->delimiter(',')
        ->excludes(json_flag);
    add_format_option(headers, headers_format, "Read the file");
    headers->footer("Examples:\n"
                    "  seisio headers shot1001.dat > shot1001.csv\n"
                    "  seisio headers --keys CHANNEL_NUMBER,RECEIVER_LOCATION,SOURCE_LOCATION shot1001.dat\n"
                    "  seisio headers --keys tracl,offset,sx,gx line1.su");

    CLI::App *check = app.add_subcommand(
        "check", "Reads every file (folders recursively, in natural order of names) as a program of the "
                 "library's users would, and prints one line per file: ok, or its problems.  Files of another kind inside a folder are skipped: counted in "
                 "the last line, listed with --verbose.");
    check->add_option("PATH", check_paths, "files and folders")->required();
    check->add_flag("--json", check_json, "One JSON document instead of text");
    check->add_flag("-v,--verbose", check_verbose, "List the skipped files too");
    add_format_option(check, check_format, "Read the files named (not the files found in folders)");
    check->add_option("-j,--jobs", jobs, "files read at the same time (default: one per core)")
        ->check(CLI::Range(1u, 4096u));
    check->footer("Example: seisio check field_data/ extra/shot1002.dat");

    std::vector<std::string> convert_inputs;
    cli::convert_options convert_options;
    CLI::App *convert = app.add_subcommand(
        "convert", "SEG-2 and SU files and folders (recursively, in natural order of names) into one SU or "
                   "SEG-Y file, traces in input order: the samples as the library reads them, SEG-2 strings as "
                   "SU header words, SU headers as stored.  Nothing is written unless every input reads.");
    convert->add_option("INPUT", convert_inputs, "SEG-2 or SU files and folders")->required();
    convert->add_option("-o,--output", convert_options.output,
                        "the file to write (replaced only when complete): SEG-Y when its name ends in .sgy or "
                        ".segy, SU otherwise")
        ->required();
    std::string convert_to;
    convert->add_option("--to", convert_to, "the kind of file to write (su or segy), whatever its name")
        ->check(CLI::IsMember({"su", "segy"}));
    convert->add_flag("--big-endian", convert_options.big_endian,
                      "SU: Seismic Unix's own (XDR) byte order instead of little-endian");
    convert->add_flag("--round-dt", convert_options.round_dt,
                      "SU: an interval of no whole microseconds (62.5 at 16 kHz) written as the nearest whole one");
    convert->add_flag("--ibm", convert_options.ibm, "SEG-Y: samples as IBM floats (format 1) instead of IEEE (5)");
    convert->add_flag("--ascii", convert_options.ascii, "SEG-Y: the textual header in ASCII instead of EBCDIC");
    convert->add_flag("--json", convert_options.json, "A JSON summary instead of a line");
    std::string convert_format;
    add_format_option(convert, convert_format, "Read the inputs named (not the files found in folders)");
    convert->footer("Examples:\n"
                    "  seisio convert shot1001.dat -o shot1001.su\n"
                    "  seisio convert --big-endian field_data/ extra/1002.dat -o line1.su\n"
                    "  seisio convert field_data/ -o line1.sgy");

    std::string plot_file, plot_style = "density", plot_gain = "trace", plot_size, plot_format;
    cli::plot_options plot_options;
    CLI::App *plot = app.add_subcommand(
        "plot", "A PNG picture of a record: time down the left, traces across the top (labelled by receiver "
                "position when the headers give it, else by channel), as variable density (blue negative, red "
                "positive, white zero) or as wiggles.  The picture is written whole, never over the input.");
    plot->add_option("FILE", plot_file, "a SEG-2 or SU file")->required();
    plot->add_option("-o,--output", plot_options.output,
                     "the PNG to write (default: the input's name with .png, in the current folder)");
    plot->add_option("--style", plot_style, "density (default) or wiggle")->check(CLI::IsMember({"density", "wiggle"}));
    plot->add_option("--traces", plot_options.traces, "only traces A to B (A:B, A:, :B or A; counted from 1)");
    plot->add_option("--gain", plot_gain, "trace (default): each trace by its own peak; record: all by the record's")
        ->check(CLI::IsMember({"trace", "record"}));
    plot->add_option("--size", plot_size, "the picture's width and height in pixels (default 1000x700)")
        ->check([&](const std::string &text) {
            cli::picture_options o;
            return cli::parse_picture_size(text, o) ? std::string()
                                                     : "give WIDTHxHEIGHT, each from " +
                                                           std::to_string(cli::picture_min_side) + " to " +
                                                           std::to_string(cli::picture_max_side);
        });
    plot->add_flag("--json", plot_options.json, "A JSON summary, with the pixels of the axes' ticks, instead of a line");
    add_format_option(plot, plot_format, "Read the file");
    plot->footer("Examples:\n"
                 "  seisio plot shot1001.dat\n"
                 "  seisio plot --style wiggle --traces 1:24 -o near.png shot1001.su");
    std::vector<std::string> report_paths;
    cli::report_options report_options;
    std::string report_format;
    CLI::App *report = app.add_subcommand(
        "report", "A survey's records (folders recursively, in natural order of names) as a static page to open "
                  "in a browser: OUTDIR/index.html with a row, a thumbnail and a picture per record, flags for what "
                  "looks wrong, a map of the shots, and OUTDIR/report.json with the same values.  Run again, only "
                  "the records whose file changed are drawn anew.");
    report->add_option("PATH", report_paths, "SEG-2 or SU files and folders")->required();
    report->add_option("-o,--output", report_options.outdir, "the report's folder (made when missing)")->required();
    add_format_option(report, report_format, "Read the files named (not the files found in folders)");
    report->add_option("-j,--jobs", report_options.jobs, "files read and drawn at the same time (default: one per core)")
        ->check(CLI::Range(1u, 4096u));
    report->footer("Example: seisio report field_data/ -o qc/");

    // A first word that is no command or option of the program is named
    // (CLI11 would only say that a command is missing).
    if (argc > 1) {
        const std::string first = argv[1];
        bool known = first == "-h" || first == "--help" || first == "--version";
        for (const CLI::App *sub : {info, headers, check, convert, plot, report})
            known = known || first == sub->get_name();
        if (!known) {
            std::fprintf(stderr, "seisio: unknown %s %s; the commands are info, headers, check, convert, plot and report (see seisio --help)\n",
                         first[0] == '-' ? "option" : "command", argv[1]);
            return exit_usage;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() == 0)
            return app.exit(e);
        std::string command = "seisio";
        for (const CLI::App *sub : {info, headers, check, convert, plot, report})
            if (sub->count() > 0)
                command += " " + sub->get_name();
        std::fprintf(stderr, "%s: %s (see %s --help)\n", command.c_str(), e.what(), command.c_str());
        return exit_usage;
    }
    if (info->parsed())
        return run_info(info_files, info_json, format_of(info_format));
    if (headers->parsed())
        return run_headers(headers_file, headers_json, headers->count("--keys") ? &keys : nullptr,
                           format_of(headers_format));
    if (plot->parsed()) {
        plot_options.format = format_of(plot_format);
        plot_options.picture.style = plot_style == "wiggle" ? cli::picture_style::wiggle : cli::picture_style::density;
        plot_options.picture.gain = plot_gain == "record" ? cli::picture_gain::record : cli::picture_gain::trace;
        if (!plot_size.empty())
            cli::parse_picture_size(plot_size, plot_options.picture);
        return cli::run_plot(plot_file, plot_options);
    }
    if (convert->parsed()) {
        convert_options.format = format_of(convert_format);
        convert_options.to = convert_to.empty() ? cli::output_kind_by_name(convert_options.output)
                             : convert_to == "segy"  ? cli::output_kind::segy
                                                     : cli::output_kind::su;
        const bool segy = convert_options.to == cli::output_kind::segy;
        const char *misplaced = segy ? (convert_options.big_endian ? "--big-endian"
                                        : convert_options.round_dt ? "--round-dt"
                                                                   : nullptr)
                                     : (convert_options.ibm ? "--ibm" : convert_options.ascii ? "--ascii" : nullptr);
        if (misplaced) {
            std::fprintf(stderr, "seisio convert: %s is for %s output, and %s is written as %s (see seisio convert --help)\n",
                         misplaced, segy ? "SU" : "SEG-Y", convert_options.output.c_str(), segy ? "SEG-Y" : "SU");
            return exit_usage;
        }
        return cli::run_convert(convert_inputs, convert_options);
    }
    if (report->parsed()) {
        report_options.format = format_of(report_format);
        return cli::run_report(report_paths, report_options);
    }
    cli::check_options options;
    options.json = check_json;
    options.jobs = jobs;
    options.verbose = check_verbose;
    options.format = format_of(check_format);
    return cli::run_check(check_paths, options);
}

} // namespace

int main(int argc, char **argv)
{
#if defined(_WIN32)
    // The bytes as written: CSV and JSON come out the same on every system.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "seisio: internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "seisio: internal error\n");
    }
    return exit_unread;
}
