// The positioned reads of seis_file, in particular the gathered read that
// fills many pieces with one call.
#include "common/seis_file.h"
#include "test_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> pattern(std::size_t n)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t k = 0; k < n; ++k)
        b[k] = std::uint8_t(k * 7 % 251);
    return b;
}

TEST(SeisFile, GatheredReadFillsEachPieceInTurn)
{
    const auto bytes = pattern(5000);
    const std::string path = ts::write_file("pieces.bin", bytes);
    struct gather_case {
        const char *name;
        std::int64_t offset;
        std::vector<std::uint64_t> sizes;
        std::uint64_t arrived;  // what the file holds of the pieces
    } cases[] = {
        {"more_pieces_than_one_call_takes", 0, std::vector<std::uint64_t>(2000, 2), 4000},
        {"empty_pieces_are_passed_over", 100, {0, 10, 0, 0, 5, 0}, 15},
        {"end_of_file_inside_a_piece", 4990, {4, 20, 8}, 10},
        {"end_of_file_between_pieces", 4990, {10, 8}, 10},
        {"offset_at_the_end", 5000, {4}, 0},
        {"offset_past_the_end", 7000, {4}, 0},
        {"negative_offset", -1, {4}, 0},
        {"no_pieces", 0, {}, 0},
    };
    seis_file f;
    ASSERT_TRUE(f.open(path.c_str()));
    for (const auto &c : cases) {
        std::vector<std::vector<std::uint8_t>> bufs;
        std::vector<read_piece> pieces;
        for (std::uint64_t n : c.sizes)
            bufs.emplace_back(std::size_t(n), 0xEE);
        for (auto &b : bufs)
            pieces.push_back({b.data(), b.size()});
        EXPECT_EQ(f.read_pieces_at(c.offset, pieces.data(), pieces.size()), c.arrived) << c.name;
        // The bytes that arrived are the file's, in order; the rest of the
        // pieces is untouched.
        std::uint64_t at = 0;
        for (const auto &b : bufs)
            for (std::uint8_t v : b) {
                const std::uint8_t want = at < c.arrived ? bytes[std::size_t(c.offset) + std::size_t(at)] : 0xEE;
                ASSERT_EQ(v, want) << c.name << " byte " << at;
                ++at;
            }
    }
}

} // namespace
