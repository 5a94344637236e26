#include "survey_report.h"

#include "paths.h"
#include "printers.h"
#include "numbers.h"

namespace cli {

namespace {

using json = nlohmann::ordered_json;

template <class T>
json or_null(const std::optional<T> &v)
{
    return v ? json(*v) : json(nullptr);
}

json name_or_null(const std::string &name) { return name.empty() ? json(nullptr) : json(name); }

json record_json(const survey_record &r)
{
    json j;
    j["path"] = native_to_utf8(r.path);
    j["flags"] = r.flags;
    if (r.readable) {
        j["traces"] = r.traces;
        j["samples"] = r.samples;
        j["dt"] = float_as_decimal(r.dt);
        j["field_record"] = or_null(r.field_record);
        j["dead_traces"] = r.dead_traces;
        j["clipped_traces"] = r.clipped_traces;
    } else {
        for (const char *key : {"traces", "samples", "dt", "field_record", "dead_traces", "clipped_traces"})
            j[key] = nullptr;
    }
    j["thumbnail"] = name_or_null(r.thumbnail);
    j["picture"] = name_or_null(r.picture);
    // The row's other columns.
    j["delay"] = or_null(r.delay);
    if (r.source) {
        j["source"] = {{"x", r.source->x}, {"y", or_null(r.source->y)}};
    } else {
        j["source"] = nullptr;
    }
    if (r.receiver_first)
        j["receivers"] = {{"first", *r.receiver_first}, {"last", *r.receiver_last}};
    else
        j["receivers"] = nullptr;
    j["acquired"] = or_null(r.acquired);
    j["size"] = r.size >= 0 ? json(r.size) : json(nullptr);
    json lines = json::array();
    for (const std::string &line : r.lines)
        lines.push_back(json_text(line));
    j["lines"] = std::move(lines);
    return j;
}

} // namespace

nlohmann::ordered_json survey_json(const std::vector<survey_record> &records, const survey_summary &s)
{
    json list = json::array();
    for (const survey_record &r : records)
        list.push_back(record_json(r));
    json flags = json::object();
    for (std::size_t k = 0; k < survey_flag_count; ++k)
        flags[survey_flag_names[k]] = s.flag_counts[k];
    json summary;
    summary["records"] = s.records;
    summary["flags"] = std::move(flags);
    summary["readable"] = s.readable;
    summary["skipped"] = s.skipped;
    summary["first_acquired"] = or_null(s.first_acquired);
    summary["last_acquired"] = or_null(s.last_acquired);
    summary["samples"] = or_null(s.common_samples);
    summary["dt"] = s.common_dt ? json(float_as_decimal(*s.common_dt)) : json(nullptr);
    json doc;
    doc["records"] = std::move(list);
    doc["summary"] = std::move(summary);
    return doc;
}

} // namespace cli
