#include "seg2_spaces.h"

#include <algorithm>
#include <limits>

bool make_trace_spaces(trace_spaces &s, const std::int64_t *offset_tbd, std::uint32_t n)
{
    s.n = n;
    if (!s.first.allocate(n) || !s.rank.allocate(n) || !s.reach.allocate(n) || !s.lowest.allocate(n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        s.reach[i] = std::numeric_limits<std::int64_t>::min();
        s.lowest[i] = std::numeric_limits<std::int64_t>::max();
    }
    // Pointers in rising order, as recorders write them, repeat none.
    std::uint32_t rising = 1;
    while (rising < n && offset_tbd[rising] > offset_tbd[rising - 1])
        ++rising;
    if (rising >= n) {
        for (std::uint32_t i = 0; i < n; ++i)
            s.first[i] = s.rank[i] = i;
        return true;
    }
    heap_array<std::uint32_t> order;
    if (!order.allocate(n))
        return false;
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.get(), order.get() + n, [&](std::uint32_t a, std::uint32_t b) {
        return offset_tbd[a] != offset_tbd[b] ? offset_tbd[a] < offset_tbd[b] : a < b;
    });
    std::uint32_t r = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t i = order[k];
        const bool repeat = k > 0 && offset_tbd[i] == offset_tbd[order[k - 1]];
        if (k > 0 && !repeat)
            ++r;
        s.first[i] = repeat ? s.first[order[k - 1]] : i;
        s.rank[i] = r;
    }
    return true;
}

// Both tables are Fenwick trees over the ranks: entry j covers the ranks
// (j - lowbit(j), j] counted from 1, from the low end for `reach` and from
// the high end for `lowest`.
bool space_shared(const trace_spaces &s, std::uint32_t i, std::int64_t offset, std::int64_t end)
{
    // A space of a lower block that reaches into this one's.
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t j = s.rank[i]; j > 0; j &= j - 1)
        reach = std::max(reach, s.reach[j - 1]);
    // A higher block whose space starts inside this one's.
    std::int64_t above = std::numeric_limits<std::int64_t>::max();
    for (std::uint32_t j = s.n - 1 - s.rank[i]; j > 0; j &= j - 1)
        above = std::min(above, s.lowest[j - 1]);
    return reach > offset + 32 || (above != std::numeric_limits<std::int64_t>::max() && above + 32 < end);
}

void note_space(trace_spaces &s, std::uint32_t i, std::int64_t offset, std::int64_t end)
{
    for (std::uint32_t j = s.rank[i] + 1; j <= s.n; j += j & (0u - j))
        s.reach[j - 1] = std::max(s.reach[j - 1], end);
    for (std::uint32_t j = s.n - s.rank[i]; j <= s.n; j += j & (0u - j))
        s.lowest[j - 1] = std::min(s.lowest[j - 1], offset);
}
