#include "folder_list.h"

#include "paths.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace cli {

namespace {

namespace fs = std::filesystem;

void walk(const fs::path &dir, std::vector<listed_file> &out)
{
    std::error_code ec;
    std::vector<std::pair<std::string, fs::directory_entry>> items;  // name, entry
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name;
        from_fs_path(it->path().filename(), &name);  // for the order: as near as the code page comes
        items.emplace_back(std::move(name), *it);
    }
    if (ec) {
        listed_file e;
        from_fs_path(dir, &e.path);
        e.in_folder = true;
        e.error = "cannot read the folder: " + ec.message();
        out.push_back(e);
        return;
    }
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return natural_less(a.first, b.first); });
    for (const auto &named : items) {
        const fs::directory_entry &item = named.second;
        listed_file e;
        e.in_folder = true;
        if (!from_fs_path(item.path(), &e.path)) {
            e.error = "its name cannot be given in the system's code page";
            out.push_back(e);
            continue;
        }
        std::error_code ec2;
        const bool link = item.is_symlink(ec2);
        if (item.is_directory(ec2)) {
            if (link) {
                e.skip_reason = "a link to a folder, not followed";
                out.push_back(e);
            } else {
                walk(item.path(), out);
            }
            continue;
        }
        if (!item.is_regular_file(ec2))
            e.skip_reason = "not a regular file";
        out.push_back(e);
    }
}

} // namespace

std::vector<listed_file> list_files(const std::vector<std::string> &paths)
{
    std::vector<listed_file> out;
    for (const std::string &p : paths) {
        if (is_folder(p)) {
            walk(to_fs_path(p), out);
        } else {
            listed_file e;
            e.path = p;
            out.push_back(e);
        }
    }
    return out;
}

} // namespace cli
