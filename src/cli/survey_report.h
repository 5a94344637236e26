// seisio report: a survey's records read on every core, flagged, drawn,
// and laid out as a static page (index.html, a thumbnail and a full
// picture per record) and report.json in one folder.
#ifndef SEISIO_CLI_SURVEY_REPORT_H
#define SEISIO_CLI_SURVEY_REPORT_H

#include "file_report.h"
#include "tell_format.h"
#include "survey_record.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct report_options {
    std::string outdir;
    named_format format = named_format::none;  // of the files named, not those found in folders
    unsigned jobs = 0;                         // 0: one per core
};

// Writes the report of `paths` into options.outdir; the exit status (0:
// every record read; 1: one did not, or the report could not be written).
int run_report(const std::vector<std::string> &paths, const report_options &options);

// The flags in the order rows and the summary give them.
constexpr const char *survey_flag_names[] = {"unreadable",     "dead-traces", "clipped-traces", "unequal-traces",
                                             "ns-change",      "dt-change",   "duplicate-record"};
constexpr std::size_t survey_flag_count = sizeof survey_flag_names / sizeof survey_flag_names[0];

// The survey in numbers.
struct survey_summary {
    std::size_t records = 0, readable = 0, skipped = 0;
    std::optional<std::string> first_acquired, last_acquired;
    std::optional<std::int32_t> common_samples;
    std::optional<float> common_dt;
    std::size_t flag_counts[survey_flag_count] = {};
};

// The flags that depend on the other records (ns-change, dt-change,
// duplicate-record) and those of each record alone, into records[i].flags;
// the field records that convert numbers by place; the summary.
survey_summary judge_survey(std::vector<survey_record> &records, std::size_t skipped);

// report.json, and the page (its rows name the files from the folder
// that holds them all, which titles the page).
nlohmann::ordered_json survey_json(const std::vector<survey_record> &records, const survey_summary &s);
std::string survey_html(const std::vector<survey_record> &records, const survey_summary &s);

} // namespace cli

#endif
