// Writes the crafted SEG-2 files that bench/gdl_headers_bench.sh times the
// SEG-2 header routine on, from about 128 KB to 8 MB each, and lists them
// ("<family> <path>" a line):
//   shared   16,383 pointers taking in turn as many 64 KiB blocks of empty
//            string entries as make up the size (tests/seg2_crafted.h)
//   overlap  blocks inside each other's strings, one chain of entries that
//            every block's walk runs along (as many blocks as the size holds)
//   twoapart 16,383 trace descriptor blocks 2 bytes apart, in groups of
//            three whose strings meet in one chain each (about 1 MB)
//   fsrun    no traces: file descriptor strings of two-byte empty entries
//            (terminator size 0) filling the file
// Usage: make_crafted_header_files <dir>
#include "seg2_crafted.h"

#include <cstdio>
#include <string>

namespace {

bool write(const std::string &path, const seg2w::bytes &b)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_crafted_header_files: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_crafted_header_files <dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    auto put = [&](const char *family, const std::string &name, const seg2w::bytes &b) {
        const std::string path = dir + "/" + name;
        ok = write(path, b) && ok;
        std::printf("%s %s\n", family, path.c_str());
    };
    for (std::size_t kb : {128, 512, 2048, 8192}) {
        put("shared", "shared_" + std::to_string(kb) + "k.sg2",
            seg2c::shared_blocks(seg2c::shared_of_size(kb * 1024)).data);
        seg2w::bytes b = seg2c::file_head(0, 0, 0);
        b.resize(kb * 1024);
        for (std::size_t at = 32; at + 1 < b.size(); at += 2)
            seg2w::put16(b, at, 3);
        put("fsrun", "fsrun_" + std::to_string(kb) + "k.sg2", b);
    }
    for (int blocks : {3800, 16383}) {
        seg2c::overlap_shape s;
        s.blocks = blocks;
        const seg2w::bytes b = seg2c::overlapping_blocks(s).data;
        put("overlap", "overlap_" + std::to_string(b.size() / 1024) + "k.sg2", b);
    }
    put("twoapart", "twoapart_1024k.sg2", seg2c::two_apart_blocks(seg2c::two_apart_of_size(1 << 20)).data);
    return ok ? 0 : 1;
}
